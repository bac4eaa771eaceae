#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

/// Where and how big the gallery renders.
struct GalleryOptions {
    std::filesystem::path dir;
    int width = 540;
    int height = 960;
    /// Empty: the repository's content folder.
    std::filesystem::path contentDir;
    /// Filled with one line per label whose text is larger than its box (screen, language, label).
    std::vector<std::string>* overflows = nullptr;
    /// The shots to render by name (without the language's suffix), in every language; every shot when empty.
    std::vector<std::string> only;
    /// Called in each shot's scene just before its picture is taken (with the picture's name), for
    /// tests that read texts.
    std::function<void(const std::string& shot)> inspect;
};

/// One picture of the gallery.
struct GalleryShot {
    std::string name;     ///< the file is NAME.png
    std::string caption;  ///< what the picture shows, for the index page
};

/// A scene file's text: the level of build index `buildIndex` (the first level by default; a plain
/// backdrop when the build list has no such level) with the game controller, the publisher bridge,
/// the sound player and every menu and HUD screen over it.
std::string MenuSceneOverLevel(size_t buildIndex = 1);

/// The languages every screen is rendered in; the first one's pictures carry no suffix.
std::vector<std::string> GalleryLanguages();

/// The pictures the gallery renders, in order: every screen in each language (NAME.png for the
/// first language, NAME-LANG.png for the others).
std::vector<GalleryShot> GalleryShots();

/// Renders every screen of the game in each state a player sees, each on a fresh game in a
/// temporary data folder (the player's own folder is never touched), offscreen with GL, into
/// `dir/NAME.png`, and writes `dir/index.html`. The game's types must be registered. Returns 0
/// when every picture was written, 2 when the folder cannot be made or GL is missing, 1 when a
/// screen failed (each failure named on standard error).
int RenderGallery(const GalleryOptions& options);
