// An independent reader and writer of save files: .NET's own BinaryFormatter, run under Mono.
// Compiled by the interoperation tests into an assembly named after the build's save library.
//
//   peer write VALUES_FILE OUT_FILE   writes a DataKS built from the values
//   peer read IN_FILE                 prints the DataKS in the file as values
//
// Values are one "name<TAB>value" line per member: Int32 in decimal, Single as the decimal of its
// 32-bit pattern, text as "null" or "s:" and its UTF-8 bytes in hex, a list as "null" or "l:" and
// comma-separated entries. "listCapacity<TAB>N" (write only) sizes the list before filling it.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class DataKS {
    public int build;
    public int gifNumber;
    public int screenshotNumber;
    public int screenshotResolution;
    public int screenShake;
    public int musicVolume;
    public int sfxVolume;
    public float playTime;
    public int level;
    public int coins;
    public string weapon;
    public float weaponProgression;
    public int unlockWeapon;
    public int upgradePower;
    public int upgradeFireRate;
    public int upgradeOffline;
    public int earningsTime;
    public List<int> weaponsUnlocked;
}

public static class Peer {
    static float FloatOf(string bits) {
        return BitConverter.ToSingle(BitConverter.GetBytes(int.Parse(bits)), 0);
    }

    static string BitsOf(float f) {
        return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString();
    }

    static string TextOf(string hexOrNull) {
        if (hexOrNull == "null") return null;
        string hex = hexOrNull.Substring(2);
        var bytes = new byte[hex.Length / 2];
        for (int i = 0; i < bytes.Length; ++i) bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
        return new UTF8Encoding(false, true).GetString(bytes);
    }

    static string HexOf(string text) {
        if (text == null) return "null";
        var sb = new StringBuilder("s:");
        foreach (byte b in Encoding.UTF8.GetBytes(text)) sb.Append(b.ToString("x2"));
        return sb.ToString();
    }

    static List<int> ListOf(string value, int capacity) {
        if (value == "null") return null;
        string body = value.Substring(2);
        string[] parts = body.Length == 0 ? new string[0] : body.Split(',');
        var list = new List<int>(Math.Max(capacity, parts.Length));
        foreach (string p in parts) list.Add(int.Parse(p));
        return list;
    }

    static string ListText(List<int> list) {
        if (list == null) return "null";
        var parts = new string[list.Count];
        for (int i = 0; i < list.Count; ++i) parts[i] = list[i].ToString();
        return "l:" + string.Join(",", parts);
    }

    static DataKS Build(string valuesFile) {
        var d = new DataKS();
        var values = new Dictionary<string, string>();
        foreach (string line in File.ReadAllLines(valuesFile)) {
            int tab = line.IndexOf('\t');
            if (tab > 0) values[line.Substring(0, tab)] = line.Substring(tab + 1);
        }
        int capacity = values.ContainsKey("listCapacity") ? int.Parse(values["listCapacity"]) : 0;
        foreach (var f in typeof(DataKS).GetFields()) {
            string v = values[f.Name];
            if (f.FieldType == typeof(int)) f.SetValue(d, int.Parse(v));
            else if (f.FieldType == typeof(float)) f.SetValue(d, FloatOf(v));
            else if (f.FieldType == typeof(string)) f.SetValue(d, TextOf(v));
            else f.SetValue(d, ListOf(v, capacity));
        }
        return d;
    }

    static void Print(DataKS d) {
        var o = new StringBuilder();
        foreach (var f in typeof(DataKS).GetFields()) {
            object v = f.GetValue(d);
            string text;
            if (f.FieldType == typeof(int)) text = ((int)v).ToString();
            else if (f.FieldType == typeof(float)) text = BitsOf((float)v);
            else if (f.FieldType == typeof(string)) text = HexOf((string)v);
            else text = ListText((List<int>)v);
            o.Append(f.Name).Append('\t').Append(text).Append('\n');
        }
        Console.Out.Write(o.ToString());
    }

    public static int Main(string[] args) {
        try {
            if (args.Length == 3 && args[0] == "write") {
                using (var f = File.Create(args[2])) new BinaryFormatter().Serialize(f, Build(args[1]));
                return 0;
            }
            if (args.Length == 2 && args[0] == "read") {
                using (var f = File.OpenRead(args[1])) Print((DataKS)new BinaryFormatter().Deserialize(f));
                return 0;
            }
            Console.Error.WriteLine("usage: peer write VALUES_FILE OUT_FILE | peer read IN_FILE");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }
}
