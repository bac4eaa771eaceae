/*
 * Checks the NRBF reader and writer against each other and against streams spelled out byte by
 * byte. The small builders make layouts, Sample() joins them into one document, and Write and Read
 * carry that through a round trip. Where the writer could hide a mistake shared with the reader,
 * Bytes composes the records by hand, for the exact output as well as for unusual and malformed
 * input. Refusals come in two forms: Read returns a result that tests false and carries an error
 * text, while Write throws std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

#include "SaveTestSupport.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

using namespace platform::nrbf;
using savetest::Bytes;

namespace {

MemberInfo Prim(const char* name, PrimitiveType t) { return {name, BinaryType::Primitive, t, {}, 0}; }
// The primitive type is filled in as Int32 whatever t is, so a primitive member has to come from
// Prim instead. className and library matter for members that name a class, such as Child in
// library -7.
MemberInfo Of(const char* name, BinaryType t, std::string className = {}, int32_t library = 0) {
    return {name, t, PrimitiveType::Int32, std::move(className), library};
}

// Returns a shared pointer because objects of one class share one layout: both Child objects in
// Sample() hold the same one. With typed false the layout stands for a class record that carries
// no member types.
std::shared_ptr<ClassLayout> Layout(std::string name, int32_t library, std::vector<MemberInfo> members,
                                    bool typed = true) {
    auto l = std::make_shared<ClassLayout>();
    l->name = std::move(name);
    l->libraryId = library;
    l->members = std::move(members);
    l->typed = typed;
    return l;
}

// A graph with every kind of object and value the writer knows, under odd ids on purpose.
Document Sample() {
    // The root is 100 and the library is -7, numbers the writer would not hand out itself, so a
    // test can tell renumbered ids from copied ones.
    Document d;
    d.rootId = 100;
    d.libraries[-7] = "Lib, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
    auto child = Layout("Child", -7, {Prim("n", PrimitiveType::Int32)});
    auto list = Layout("System.Collections.Generic.List`1[[System.Int32, mscorlib]]", 0,
                       {Of("_items", BinaryType::PrimitiveArray), Prim("_size", PrimitiveType::Int32)});
    auto root =
        Layout("Sample", -7,
               {Prim("i", PrimitiveType::Int32), Prim("f", PrimitiveType::Single), Prim("d", PrimitiveType::Double),
                Prim("b", PrimitiveType::Boolean), Of("name", BinaryType::String), Of("again", BinaryType::String),
                Of("nothing", BinaryType::Object), Of("boxed", BinaryType::Object),
                Of("first", BinaryType::Class, "Child", -7), Of("second", BinaryType::Class, "Child", -7),
                Of("list", BinaryType::SystemClass, list->name), Of("shorts", BinaryType::PrimitiveArray),
                Of("objects", BinaryType::ObjectArray), Of("untyped", BinaryType::Object)});
    // Values are matched to the root's members by position, 14 of each, so adding a member means
    // adding its value at the same place. Both name and again point to string 9, which gives the
    // writer a repeated reference to deal with.
    d.objects[100] = ClassObject{
        root,
        {Primitive::Int32(-5), Primitive::Single(-0.0f),
         Primitive::Of(PrimitiveType::Double, std::bit_cast<uint64_t>(2.5)), Primitive::Boolean(true), ObjectRef{9},
         ObjectRef{9}, std::monostate{}, Primitive::Of(PrimitiveType::Int64, 0x1122334455667788ull), ObjectRef{20},
         ObjectRef{21}, ObjectRef{30}, ObjectRef{40}, ObjectRef{50}, ObjectRef{60}}};
    d.objects[9] = StringObject{"暴击 ★"};
    d.objects[20] = ClassObject{child, {Primitive::Int32(1)}};
    d.objects[21] = ClassObject{child, {Primitive::Int32(2)}};
    // The list holds 2 items in an array of 3, as a .NET list with spare capacity does; the last 0
    // is filler that must survive all the same.
    d.objects[30] = ClassObject{list, {ObjectRef{31}, Primitive::Int32(2)}};
    d.objects[31] = PrimitiveArray::OfInt32({7, 8, 0});
    PrimitiveArray shorts;
    shorts.type = PrimitiveType::Int16;
    // Two little-endian 16-bit values: 01 00 is 1 and ff ff is -1. The explicit length of 4 is
    // needed because the text contains a zero byte, at which a plain C string would end.
    shorts.bytes = std::string("\x01\x00\xff\xff", 4);
    d.objects[40] = shorts;
    ObjectArray objects;
    objects.items = {ObjectRef{9}, std::monostate{}, ObjectRef{20}};
    // New items are nulls. With the three above, this run fills indexes 3 and 4, the Int32 lands
    // at index 5, and the 300 nulls after it bring the total to 306. A count of 300 does not fit
    // in one byte, so the second run needs the record with a four-byte count.
    objects.items.resize(objects.items.size() + 2);  // a run of two
    objects.items.push_back(Primitive::Int32(3));
    objects.items.resize(objects.items.size() + 300);  // a long run
    d.objects[50] = objects;
    auto loose = Layout("Loose", -7, {Of("x", BinaryType::Object)}, false);
    d.objects[60] = ClassObject{loose, {Primitive::Int32(42)}};
    d.objects[999] = StringObject{"unreachable, so never written"};
    return d;
}

// Looks up a member of the root object, which must be a class. The reference points into d, so d
// has to outlive it. A missing name fails the test and yields a shared null value, which lets the
// caller go on without a null pointer.
const Value& MemberOf(const Document& d, const char* name) {
    const Value* v = d.Get<ClassObject>(d.rootId)->Member(name);
    EXPECT_NE(v, nullptr) << name;
    static const Value none;
    return v ? *v : none;
}

}  // namespace

TEST(NrbfStream, AGraphOfEveryKindReadsBackAndWritesAgainToTheSameBytes) {
    std::string first = Write(Sample());
    ReadResult read = Read(first);
    ASSERT_TRUE(read) << read.error;
    const Document& d = *read.document;
    // Bytes are compared rather than documents, because the ids of Sample() are not kept: its root
    // 100 comes back as 1. Writing the document just read must number everything the same way
    // again.
    EXPECT_EQ(Write(d), first);

    EXPECT_EQ(d.rootId, 1) << "ids are handed out the way .NET's writer does, root first";
    EXPECT_EQ(d.libraries.begin()->first, 2);
    EXPECT_EQ(std::get<Primitive>(MemberOf(d, "i")).AsInt32(), -5);
    // Compares the bits, since -0.0f == 0.0f holds and a lost sign would go unnoticed.
    EXPECT_EQ(std::get<Primitive>(MemberOf(d, "f")).bits, 0x80000000u) << "negative zero keeps its sign bit";
    EXPECT_EQ(std::get<Primitive>(MemberOf(d, "boxed")), Primitive::Of(PrimitiveType::Int64, 0x1122334455667788ull));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(MemberOf(d, "nothing")));
    EXPECT_EQ(d.Get<StringObject>(MemberOf(d, "name"))->value, "暴击 ★");
    EXPECT_EQ(std::get<ObjectRef>(MemberOf(d, "again")), std::get<ObjectRef>(MemberOf(d, "name")))
        << "a string met twice is written once and referenced";
    const auto* a = d.Get<ClassObject>(MemberOf(d, "first"));
    const auto* b = d.Get<ClassObject>(MemberOf(d, "second"));
    ASSERT_TRUE(a && b);
    // Compares the pointers, not the contents: two equal but separate layouts would fail.
    EXPECT_EQ(a->layout, b->layout) << "the second Child reuses the first one's class record";
    EXPECT_EQ(std::get<Primitive>(b->values[0]).AsInt32(), 2);
    const auto* list = d.Get<ClassObject>(MemberOf(d, "list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(d.Get<PrimitiveArray>(*list->Member("_items"))->Int32s(), (std::vector<int32_t>{7, 8, 0}));
    // At() gives the raw 16 bits of the stored -1, without extending the sign to 32 bits.
    EXPECT_EQ(d.Get<PrimitiveArray>(MemberOf(d, "shorts"))->At(1).bits, 0xffffu);
    const auto* objects = d.Get<ObjectArray>(MemberOf(d, "objects"));
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->items.size(), 306u);
    EXPECT_EQ(std::get<Primitive>(objects->items[5]).AsInt32(), 3);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(objects->items[305]));
    EXPECT_FALSE(d.Get<ClassObject>(MemberOf(d, "untyped"))->layout->typed);
    // Sample() stores ten objects; only 999 has no reference leading to it.
    EXPECT_EQ(d.objects.size(), 9u) << "what the root cannot reach is left out";
}

// Pins the exact bytes, which a round trip cannot do. The string stands inside the root as a full
// record, while the list appears there only as a reference, record 9 with id 4, and its own record
// follows once the root is complete. The list does the same with its array.
TEST(NrbfStream, WritesDotNetsLayoutForAStringAndAList) {
    // Root, library, inline string, list by reference, then the list and its array after the root.
    Document d;
    // Ids go in as library 5, root 1, string 3, list 4 and array 6. They must come out as 2, 1, 3,
    // 4 and 5, in the order in which the writer meets them.
    d.libraries[5] = "A";
    auto list = Layout("L", 0, {Of("_items", BinaryType::PrimitiveArray)});
    d.objects[1] = ClassObject{Layout("R", 5, {Of("s", BinaryType::String), Of("l", BinaryType::SystemClass, "L")}),
                               {ObjectRef{3}, ObjectRef{4}}};
    d.objects[3] = StringObject{"x"};
    d.objects[4] = ClassObject{list, {ObjectRef{6}}};
    d.objects[6] = PrimitiveArray::OfInt32({9});
    // One record per line.
    // clang-format off
    std::string expected = Bytes()
                               .Header(1)
                               .U8(12).I32(2).Str("A")
                               .U8(5).I32(1).Str("R").I32(2).Str("s").Str("l").U8(1).U8(3).Str("L").I32(2)
                               .U8(6).I32(3).Str("x")
                               .U8(9).I32(4)
                               .U8(4).I32(4).Str("L").I32(1).Str("_items").U8(7).U8(8)
                               .U8(9).I32(5)
                               .U8(15).I32(5).I32(1).U8(8).I32(9)
                               .U8(11)
                               .str();
    // clang-format on
    EXPECT_EQ(Write(d), expected);
}

// These streams are built by hand, since Write would never give the reader such input. Each check
// looks at the one value that the unusual record could have spoiled, with object 1 as the root.
TEST(NrbfStream, AcceptsValidLayoutsThatTheWriterDoesNotProduce) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(const Document&)> check;
    };
    // Each case's records stay together as they appear in the stream.
    // clang-format off
    const std::vector<Case> cases = {
        {"a string referenced before it appears",
         Bytes().Header().U8(4).I32(1).Str("R").I32(1).Str("s").U8(1).U8(9).I32(2)
             .U8(6).I32(2).Str("later").U8(11).str(),
         [](const Document& d) { EXPECT_EQ(d.Get<StringObject>(MemberOf(d, "s"))->value, "later"); }},
        {"a library declared inside a member, before the object written there",
         Bytes().Header().U8(4).I32(1).Str("R").I32(1).Str("c").U8(2)
             .U8(12).I32(7).Str("Other").U8(5).I32(2).Str("C").I32(0).I32(7).U8(11).str(),
         [](const Document& d) { EXPECT_EQ(d.Get<ClassObject>(MemberOf(d, "c"))->layout->name, "C"); }},
        {"classes without member types, values as typed primitives",
         Bytes().Header().U8(12).I32(2).Str("Lib").U8(3).I32(1).Str("R").I32(2).Str("a").Str("b").I32(2)
             .U8(8).U8(8).I32(77).U8(10).U8(11).str(),
         [](const Document& d) { EXPECT_EQ(std::get<Primitive>(MemberOf(d, "a")).AsInt32(), 77); }},
        {"a general array record of one dimension",
         Bytes().Header().U8(7).I32(1).U8(0).I32(1).I32(2).U8(0).U8(8).I32(4).I32(5).U8(11).str(),
         [](const Document& d) {
             // The general array record, number 7, must arrive as the same PrimitiveArray that the
             // dedicated record gives, so code using the document need not tell the two apart.
             EXPECT_EQ(d.Get<PrimitiveArray>(1)->Int32s(), (std::vector<int32_t>{4, 5}));
         }},
        {"a long run of nulls in a string array, with a count of four bytes",
         Bytes().Header().U8(17).I32(1).I32(3).U8(6).I32(2).Str("a").U8(14).I32(2).U8(11).str(),
         [](const Document& d) { EXPECT_EQ(d.Get<ObjectArray>(1)->items.size(), 3u); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        ReadResult r = Read(c.bytes);
        // Stops here on a refusal, because the check below dereferences the document.
        ASSERT_TRUE(r) << c.name << ": " << r.error;
        c.check(*r.document);
    }
}

// The reader must turn bad input into an error text, without throwing and without believing the
// sizes it is told. Each stream breaks one rule, and the cases run from the header through ids and
// lengths to record types and nesting.
TEST(NrbfStream, RefusesMalformedStreamsSayingWhatAndWhere) {
    // Eighty classes, each written inside the only member of the one before, with a null in the
    // innermost. The limit of 64 levels is passed long before the end, so the stream needs no
    // MessageEnd.
    const std::string nested = [] {
        Bytes b;
        b.Header();
        for (int i = 1; i <= 80; ++i) b.U8(4).I32(i).Str("N").I32(1).Str("n").U8(2);
        return b.U8(10).str();
    }();
    struct Case {
        const char* name;
        std::string bytes;
        // A part of the expected message, with figures that follow from the bytes. The length ff
        // 7f carries seven bits a byte: 127 + 127 * 128 = 16383. The huge array needs 2147483647 *
        // 4 = 8589934588 bytes, but only a four-byte value and the end marker, 5 bytes, remain. A
        // run of nulls takes a few bytes whatever its count, so comparing with the bytes left
        // cannot stop it and a cap of 262144 values has to.
        const char* error;
    };
    // Each case's records stay together as they appear in the stream.
    // clang-format off
    const std::vector<Case> cases = {
        {"nothing at all", "", "at byte 0: the stream ends inside the header"},
        {"text", "hello, world", "at byte 0: not an MS-NRBF stream"},
        {"another version", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).U8(11).str(), "unsupported format version 2.0"},
        {"no root", Bytes().Header(0).U8(11).str(), "no root object"},
        {"no end", Bytes().Header().U8(6).I32(1).Str("x").str(), "ends without a MessageEnd"},
        {"bytes after the end", Bytes().Header().U8(6).I32(1).Str("x").U8(11).U8(0).str(),
         "1 bytes follow the MessageEnd"},
        {"root never written", Bytes().Header(5).U8(6).I32(1).Str("x").U8(11).str(), "root object 5 is not in the stream"},
        {"one id twice", Bytes().Header().U8(6).I32(1).Str("x").U8(6).I32(1).Str("y").U8(11).str(),
         "object id 1 is used twice"},
        {"a dangling reference", Bytes().Header().U8(4).I32(1).Str("R").I32(1).Str("s").U8(1).U8(9).I32(8).U8(11).str(),
         "a reference to object 8, which the stream never defines"},
        {"an undeclared library", Bytes().Header().U8(5).I32(1).Str("R").I32(0).I32(3).U8(11).str(),
         "names library 3, which the stream never declares"},
        {"a library declared twice", Bytes().Header().U8(12).I32(2).Str("a").U8(12).I32(2).Str("b").str(),
         "library id 2 is declared twice"},
        {"class reuse before the class", Bytes().Header().U8(1).I32(1).I32(9).U8(11).str(),
         "reuses the class of object 9, which has not appeared before"},
        {"a string longer than the file", Bytes().Header().U8(6).I32(1).U8(0xff).U8(0x7f).Raw("ab").str(),
         "announces 16383 bytes but only 2 remain"},
        {"a length of more than 31 bits", Bytes().Header().U8(6).I32(1).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0x0f).str(),
         "not a valid 31-bit number"},
        {"an array far beyond the file", Bytes().Header().U8(15).I32(1).I32(0x7fffffff).U8(8).I32(1).U8(11).str(),
         "announces 2147483647 Int32 values (8589934588 bytes) but only 5 bytes remain"},
        {"a negative array length", Bytes().Header().U8(16).I32(1).I32(-1).U8(11).str(), "negative length"},
        {"more members than bytes", Bytes().Header().U8(4).I32(1).Str("R").I32(1000000).U8(11).str(),
         "announces 1000000 members but only 1 bytes remain"},
        {"billions of nulls", Bytes().Header().U8(16).I32(1).I32(0x7fffffff).U8(14).I32(0x7fffffff).U8(11).str(),
         "past 262144 values"},
        {"a run of nulls beyond its array", Bytes().Header().U8(16).I32(1).I32(2).U8(13).U8(3).U8(11).str(),
         "a run of 3 nulls overflows array 1"},
        {"a run of nulls for a member", Bytes().Header().U8(4).I32(1).Str("R").I32(1).Str("s").U8(2).U8(13).U8(2).U8(11).str(),
         "outside any array"},
        {"an unknown record", Bytes().Header().U8(99).str(), "a record type 99 record cannot stand here"},
        {"a remoting record", Bytes().Header().U8(21).str(), "a MethodCall record cannot stand here"},
        {"a member record on its own", Bytes().Header().U8(9).I32(1).str(), "a MemberReference record cannot stand here"},
        {"an unknown binary type", Bytes().Header().U8(4).I32(1).Str("R").I32(1).Str("s").U8(9).U8(11).str(),
         "member s of class R has the unknown binary type 9"},
        {"an unknown primitive type", Bytes().Header().U8(4).I32(1).Str("R").I32(1).Str("s").U8(0).U8(4).U8(11).str(),
         "unknown primitive type 4"},
        {"a Decimal value", Bytes().Header().U8(4).I32(1).Str("R").I32(1).Str("s").U8(0).U8(5).Str("1.5").U8(11).str(),
         "values of type Decimal are not supported"},
        {"a multi-dimensional array", Bytes().Header().U8(7).I32(1).U8(2).I32(2).I32(1).I32(1).U8(0).U8(8).I32(0).U8(11).str(),
         "not a plain single-dimension array"},
        {"objects nested too deep", nested, "objects nest deeper than 64 levels"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ReadResult r = Read(c.bytes);
        EXPECT_FALSE(r) << c.name;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
        // Searching backwards from position 0 can only match at the very start, so this demands
        // the position as a prefix.
        EXPECT_EQ(r.error.rfind("at byte ", 0), 0u) << c.name << ": " << r.error;
    }
}

// Cuts the stream at every length from 0 to one byte short of the whole. The last cut loses only
// the MessageEnd, so even a complete graph without its end must be refused. The first failure ends
// the test.
TEST(NrbfStream, EveryTruncationOfAValidStreamIsRefused) {
    std::string whole = Write(Sample());
    for (size_t n = 0; n < whole.size(); ++n) {
        ReadResult r = Read(std::string_view(whole).substr(0, n));
        ASSERT_FALSE(r) << "cut at " << n;
        ASSERT_FALSE(r.error.empty());
    }
}

TEST(NrbfStream, TheWriterRefusesAnIncompleteDocument) {
    Document dangling = Sample();
    // Object 20 is still referenced twice, by the member first and by the objects array.
    dangling.objects.erase(20);
    EXPECT_THROW(Write(dangling), std::invalid_argument);

    Document mistyped = Sample();
    // Index 0 is the member i, declared Int32. Written unchecked, the four bytes of the Single
    // would read back as a wrong integer without any error.
    std::get<ClassObject>(mistyped.objects[100]).values[0] = Primitive::Single(1.0f);
    try {
        Write(mistyped);
        ADD_FAILURE() << "a Single in an Int32 member was written";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("member i of class Sample is declared Int32 but holds a Single"),
                  std::string::npos)
            << e.what();
    }

    Document noLibrary = Sample();
    // The layouts Sample, Child and Loose still name library -7, which now has no entry.
    noLibrary.libraries.clear();
    EXPECT_THROW(Write(noLibrary), std::invalid_argument);
}
