// Every scene and template under assets/ loads and binds its controllers with the behaviours
// the client registers: a misnamed element, a wrong element type or an unknown class in any
// asset fails here and names itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Behaviours.h"
#include "core/LangSupport.h"
#include "core/NetRest.h"
#include "core/Runtime.h"
#include "core/protocol/GameCatalog.h"
#include "kit/FakeHttp.h"
#include "kit/ScreenTest.h"
#include "ui/Registry.h"

namespace {

std::vector<std::string> AssetNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ASSET_DIR) + "/" + folder))
        if (entry.path().extension() == ".json") names.push_back(folder + "/" + entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ClientAssets, EverySceneAndTemplateLoadsAndBindsEveryController) {
    ui::BehaviourRegistry registry;
    app::RegisterClientBehaviours(registry);
    testkit::Screen screen{registry};
    auto http = std::make_shared<testkit::FakeHttp>();
    core::InstallEngine(&screen.engine);
    Net::InstallHttpTransport(http);

    const std::vector<std::string> scenes = AssetNames("Scenes");
    const std::vector<std::string> templates = AssetNames("Prefabs");
    ASSERT_FALSE(scenes.empty());
    ASSERT_FALSE(templates.empty());
    for (const protocol::GameEntry& game : protocol::kGames)
        EXPECT_TRUE(std::binary_search(scenes.begin(), scenes.end(), std::string(game.scene)))
            << game.key << ": the catalogue's scene " << game.scene << " is not an asset";

    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        EXPECT_NO_THROW(screen.Load(scene));
        // Templates are made on the last scene, the way screens make them.
        if (scene == scenes.back())
            for (const std::string& name : templates) {
                SCOPED_TRACE(name);
                EXPECT_NO_THROW(screen.engine.Instantiate(name, screen.engine.SceneRoot()));
            }
    }
    EXPECT_EQ(screen.engine.ErrorCount(), 0) << "an Awake failed; see the log";
    for (const std::string& line : screen.log.TakeNew())
        EXPECT_EQ(line.find("Error in"), std::string::npos) << line;

    Net::InstallHttpTransport(nullptr);
    core::InstallEngine(nullptr);
}

}  // namespace

// ---- Texts of the Portuguese market ----
//
// Layouts and code are written in English; the Brazilian market reads every one of their texts
// in Portuguese. A placed text needs an entry in the i18n tables, a text the code builds a row in
// LangSupport's table. Names (games, teams, players) are the same in every market.

namespace {

// The lobby's and the screens' game titles.
const std::set<std::string> kNames{"AB Pairing",  "Aviator",  "Cricket Go", "Dodivu Zez",
                                   "Lucky Fruit", "RozadoVe", "Rummy",      "Teen Patti",
                                   "ViduVo",      "ZO Roz",   "Zaruz Udo",  "ZazIz"};

// Whether a text holds a word: two letters in a row once markup tags are left out. "X", "x5",
// "A: 0" and "<color=#FFF>12</color>" hold none.
bool HoldsAWord(const std::string& text) {
    int run = 0;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        if (inTag) {
            if (c == '>') inTag = false;
            run = 0;
            continue;
        }
        run = std::isalpha(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run == 2) return true;
    }
    return false;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

nlohmann::json ReadJson(const std::filesystem::path& path) {
    return nlohmann::json::parse(ReadText(path));
}

// The i18n tables as the engine reads them: Portuguese.json and every Portuguese/*.json.
std::map<std::string, std::string> PlacedTable() {
    std::map<std::string, std::string> table;
    const std::filesystem::path folder = std::filesystem::path(ASSET_DIR) / "i18n";
    std::vector<std::filesystem::path> files{folder / "Portuguese.json"};
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Portuguese"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    for (const auto& file : files) {
        const nlohmann::json entries = ReadJson(file);
        for (const auto& [english, portuguese] : entries.items()) table[english] = portuguese;
    }
    return table;
}

// Every placed text of a layout node: labels and captions, placeholders, drop-down options.
void CollectPlacedTexts(const nlohmann::json& node, std::vector<std::string>& texts) {
    if (node.is_array()) {
        for (const auto& child : node) CollectPlacedTexts(child, texts);
        return;
    }
    if (!node.is_object()) return;
    for (const auto& [key, value] : node.items()) {
        if ((key == "text" || key == "placeholder") && value.is_string())
            texts.push_back(value.get<std::string>());
        else if (key == "options" && value.is_array())
            for (const auto& option : value)
                if (option.is_string())
                    texts.push_back(option.get<std::string>());
                else
                    CollectPlacedTexts(option, texts);
        else
            CollectPlacedTexts(value, texts);
    }
}

TEST(PortugueseTexts, EveryPlacedTextHasAnEntry) {
    const std::map<std::string, std::string> table = PlacedTable();
    size_t seen = 0;
    for (const char* folder : {"Scenes", "Prefabs"})
        for (const std::string& name : AssetNames(folder)) {
            std::vector<std::string> texts;
            CollectPlacedTexts(ReadJson(std::string(ASSET_DIR) + "/" + name + ".json"), texts);
            for (const std::string& text : texts) {
                if (!HoldsAWord(text) || kNames.count(text)) continue;
                ++seen;
                EXPECT_TRUE(table.count(text)) << name << ": \"" << text << "\" has no Portuguese entry";
            }
        }
    EXPECT_GT(seen, 100u) << "the walk found hardly any texts; is it reading the layouts?";
}

TEST(PortugueseTexts, TheLayoutsAndTheCodeTranslateAWordAlike) {
    // Where the English word is a verb in one place and a noun in the other, or a label's short
    // form, the two translations differ on purpose.
    const std::set<std::string> byContext{"All",  "Change",  "Contract Count", "Contract Money",
                                          "Join", "Recharge"};
    for (const auto& [english, portuguese] : PlacedTable()) {
        auto row = LangSupport::_mPrTextMap.find(english);
        if (row == LangSupport::_mPrTextMap.end() || byContext.count(english)) continue;
        EXPECT_EQ(portuguese, row->second) << "\"" << english << "\" reads differently in the layouts";
    }
}

// A source file with its comments left out, as a list of string literals (unescaped) and the code
// around them, where each literal reads as the character '"'.
struct Source {
    std::string code;
    std::vector<std::pair<size_t, std::string>> literals;  // position in `code`, text
};

Source ParseSource(const std::string& text) {
    Source source;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
            source.code += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '\'') {
            // A character literal ('"' among them) is copied whole.
            size_t end = i + 1;
            while (end < text.size() && text[end] != '\'') end += text[end] == '\\' ? 2 : 1;
            source.code += text.substr(i, end - i + 1);
            i = end;
        } else if (c == '"' && i > 0 && text[i - 1] == 'R') {
            // A raw literal (a JSON reply) is code's business, not a player's; it is skipped.
            size_t open = text.find('(', i);
            if (open == std::string::npos) break;
            std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
            i = text.find(close, open);
            if (i == std::string::npos) break;
            i += close.size() - 1;
        } else if (c == '"') {
            std::string literal;
            size_t end = i + 1;
            for (; end < text.size() && text[end] != '"'; ++end) {
                if (text[end] == '\\' && end + 1 < text.size()) {
                    char escaped = text[++end];
                    literal += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
                } else {
                    literal += text[end];
                }
            }
            // Adjacent literals are one text.
            bool adjacent = !source.literals.empty() &&
                            source.code.find_first_not_of(" \t\r\n", source.literals.back().first + 1) ==
                                std::string::npos;
            if (adjacent)
                source.literals.back().second += literal;
            else {
                source.literals.emplace_back(source.code.size(), literal);
                source.code += '"';
            }
            i = end;
        } else {
            source.code += c;
        }
    }
    return source;
}

// The literals of a GetText call's argument (not those of a call inside it), and those shown with no lookup
// at all: the first literal of a text set on a label, of a toast or of a row of texts.
struct CodeTexts {
    std::vector<std::string> lookedUp;
    std::vector<std::string> shownAsWritten;
};

CodeTexts TextsOf(const Source& source) {
    CodeTexts texts;
    auto literalAt = [&](size_t position) -> const std::string* {
        for (const auto& [at, text] : source.literals)
            if (at == position) return &text;
        return nullptr;
    };
    for (size_t call = source.code.find("GetText("); call != std::string::npos;
         call = source.code.find("GetText(", call + 1)) {
        int depth = 0;
        for (size_t i = call + 7; i < source.code.size(); ++i) {
            char c = source.code[i];
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) break;
            // A literal of a nested call is that call's (a field name), not a text.
            if (c == '"' && depth == 1)
                if (const std::string* text = literalAt(i)) texts.lookedUp.push_back(*text);
        }
    }
    // A literal right after `->text =`, `ShowToast(` or `SetTexts({`, blanks between allowed, in the
    // order the source has them.
    auto skipBlanks = [&](size_t i) {
        while (i < source.code.size() && std::isspace(static_cast<unsigned char>(source.code[i]))) ++i;
        return i;
    };
    std::map<size_t, std::string> shown;
    for (const std::string_view start : {"->text", "ShowToast(", "SetTexts({"}) {
        for (size_t at = source.code.find(start); at != std::string::npos;
             at = source.code.find(start, at + 1)) {
            size_t i = skipBlanks(at + start.size());
            if (start == "->text") {
                if (i >= source.code.size() || source.code[i] != '=') continue;
                i = skipBlanks(i + 1);
            }
            if (i < source.code.size() && source.code[i] == '"')
                if (const std::string* text = literalAt(i)) shown.emplace(i, *text);
        }
    }
    for (auto& [at, text] : shown) texts.shownAsWritten.push_back(std::move(text));
    return texts;
}

TEST(PortugueseTexts, EveryTextTheCodeBuildsHasARow) {
    const std::map<std::string, std::string> placed = PlacedTable();
    std::set<std::string> portuguese;
    for (const auto& [english, text] : placed) portuguese.insert(text);
    size_t lookups = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SOURCE_DIR)) {
        const auto& path = entry.path();
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        if (path.filename() == "LangSupport.cpp") continue;  // the table itself
        CodeTexts texts = TextsOf(ParseSource(ReadText(path)));
        const std::string file = path.lexically_relative(SOURCE_DIR).string();
        for (const std::string& text : texts.lookedUp) {
            ++lookups;
            EXPECT_TRUE(LangSupport::_mPrTextMap.count(text))
                << file << ": GetText(\"" << text << "\") has no row";
        }
        // Written in Portuguese already (the Brazilian card editor), or a text without words.
        for (const std::string& text : texts.shownAsWritten)
            EXPECT_TRUE(!HoldsAWord(text) || portuguese.count(text))
                << file << ": \"" << text << "\" is shown without LangSupport::GetText";
    }
    EXPECT_GT(lookups, 100u) << "the scan found hardly any lookups; is it reading the sources?";
}

TEST(PortugueseTexts, TheSourceScanSeesLookupsAndBareTexts) {
    const std::string sample =
        "// ShowToast(\"in a comment\");\n"
        "a->text = LangSupport::GetText(ok ? \"Ready\" : \"No \" \"Ready\") + f(\"key\");\n"
        "e->text = GetText(md::Text(reply, \"msg\"));\n"
        "b->text = \"<color=#FFF>\" + n;  c->text = \"Round: \" + n;\n"
        "ShowToast(\"Say \\\"hi\\\"\"); char q = '\"'; SetTexts({\"ID: \" + id});\n"
        "auto reply = R\"x({\"text\":\"no\"})x\"; d->text = \"Waiting\";\n";
    CodeTexts texts = TextsOf(ParseSource(sample));
    EXPECT_EQ(texts.lookedUp, (std::vector<std::string>{"Ready", "No Ready"}));
    EXPECT_EQ(texts.shownAsWritten,
              (std::vector<std::string>{"<color=#FFF>", "Round: ", "Say \"hi\"", "ID: ", "Waiting"}));
    EXPECT_FALSE(HoldsAWord("<color=#FFF>12</color> x5"));
    EXPECT_TRUE(HoldsAWord("<b>Ok</b>"));
}

}  // namespace
