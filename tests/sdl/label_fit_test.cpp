// Button labels in every scene and template, in English and in Portuguese: a label wraps only at
// spaces, so a word wider than its button runs over the plate's edges and into its neighbours, and
// a caption that wraps where its English does not grows a line its button has no room for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/sdl/TextRaster.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

json ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// Every Portuguese entry, from the main table and the areas' tables.
std::map<std::string, std::string> Portuguese() {
    std::map<std::string, std::string> out;
    fs::path root = fs::path(ASSET_DIR) / "i18n";
    std::vector<fs::path> files{root / "Portuguese.json"};
    for (auto& entry : fs::directory_iterator(root / "Portuguese")) files.push_back(entry.path());
    for (auto& file : files) {
        json table = ReadFile(file);
        for (auto& [key, value] : table.items())
            if (value.is_string()) out[key] = value.get<std::string>();
    }
    return out;
}

void CheckButtons(const json& e, const std::string& where, const std::map<std::string, std::string>& pt,
                  std::vector<std::string>& faults) {
    bool fixedWidth = !e.contains("anchors") || (e["anchors"][0] == e["anchors"][2]);
    if (e.value("type", "") == "Button" && e.contains("text") && e["text"].is_string() &&
        e.contains("size") && fixedWidth) {
        std::string english = e["text"];
        auto translated = pt.find(english);
        int width = e["size"][0].get<int>(), font = e.value("fontSize", 24);
        std::string portuguese = translated == pt.end() ? english : translated->second;
        // A caption laid out on one line in English keeps to one line in Portuguese: a second line
        // of a button sized for one runs over its plate's top and bottom.
        if (english.find('<') == std::string::npos && portuguese.find('<') == std::string::npos &&
            platform::sdl::MeasurePlain(english, font) <= width &&
            platform::sdl::MeasurePlain(portuguese, font) > width)
            faults.push_back(where + " " + e.value("name", "?") + ": '" + portuguese + "' wraps at " +
                             std::to_string(platform::sdl::MeasurePlain(portuguese, font)) + " px in " +
                             std::to_string(width));
        for (const std::string& label : {english, portuguese}) {
            if (label.find('<') != std::string::npos) continue;  // markup: measured as drawn elsewhere
            std::istringstream words(label);
            for (std::string word; words >> word;) {
                int measured = platform::sdl::MeasurePlain(word, font);
                if (measured > width)
                    faults.push_back(where + " " + e.value("name", "?") + ": '" + word + "' is " +
                                     std::to_string(measured) + " px in " + std::to_string(width));
            }
        }
    }
    for (auto& child : e.value("children", json::array())) CheckButtons(child, where, pt, faults);
}

// A placed text that English lays out on one line keeps to one in Portuguese: its second line
// would run out of the box sized for one, below a panel or onto what lies under it.
void CheckTexts(const json& e, const std::string& where, const std::map<std::string, std::string>& pt,
                std::vector<std::string>& faults) {
    bool fixedWidth = !e.contains("anchors") || (e["anchors"][0] == e["anchors"][2]);
    if (e.value("type", "") == "Text" && e.contains("text") && e["text"].is_string() && e.contains("size") &&
        fixedWidth) {
        std::string english = e["text"];
        auto translated = pt.find(english);
        int width = e["size"][0].get<int>(), font = e.value("fontSize", 24);
        if (translated != pt.end() && english.find('<') == std::string::npos &&
            translated->second.find('<') == std::string::npos && english.find('\n') == std::string::npos &&
            platform::sdl::MeasurePlain(english, font) <= width &&
            platform::sdl::MeasurePlain(translated->second, font) > width)
            faults.push_back(where + " " + e.value("name", "?") + ": '" + translated->second + "' wraps at " +
                             std::to_string(platform::sdl::MeasurePlain(translated->second, font)) +
                             " px in " + std::to_string(width));
    }
    for (auto& child : e.value("children", json::array())) CheckTexts(child, where, pt, faults);
}

TEST(PlacedTexts, OneLineInEnglishStaysOneInPortuguese) {
    auto pt = Portuguese();
    std::vector<std::string> faults;
    for (const char* folder : {"Scenes", "Prefabs"})
        for (auto& entry : fs::directory_iterator(fs::path(ASSET_DIR) / folder))
            CheckTexts(ReadFile(entry.path()), entry.path().filename().string(), pt, faults);
    std::string all;
    for (auto& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << all;
}

TEST(ButtonLabels, EveryWordFitsItsButtonAndOneLineStaysOneInBothLanguages) {
    auto pt = Portuguese();
    std::vector<std::string> faults;
    size_t files = 0;
    for (const char* folder : {"Scenes", "Prefabs"})
        for (auto& entry : fs::directory_iterator(fs::path(ASSET_DIR) / folder)) {
            CheckButtons(ReadFile(entry.path()), entry.path().filename().string(), pt, faults);
            ++files;
        }
    EXPECT_GT(files, 10u);
    std::string all;
    for (auto& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
