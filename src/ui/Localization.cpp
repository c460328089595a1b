/*
 * Loads translation tables from disk on first use and rewrites the texts of an element tree
 * through them. Apply and Translate both reach a language through Table, which keeps what it read
 * in _mTables, so a file changed later is not picked up by the same object.
 */
#include "ui/Localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "ui/Assets.h"
#include "ui/Controls.h"
#include "ui/Element.h"

namespace ui {

Localization::Localization(std::string folder) : _mFolder(std::move(folder)) {}

namespace {

void ReadTable(const std::string& path, const std::string& shownName,
               std::map<std::string, std::string>& table) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto j = nlohmann::json::parse(buffer.str(), nullptr, false);
    // With exceptions turned off, malformed JSON parses to a discarded value, which is not an
    // object, so it is reported here too.
    if (!j.is_object()) throw AssetError(shownName + ": must be a JSON object of texts");
    for (auto& [key, value] : j.items())
        if (value.is_string()) table[key] = value.get<std::string>();
}

}  // namespace

const std::map<std::string, std::string>* Localization::Table(const std::string& language) {
    if (language.empty() || language == "English") return nullptr;
    if (auto it = _mTables.find(language); it != _mTables.end()) return &it->second;
    // The entry exists before any file is read, so a language without files is remembered as an
    // empty table.
    auto& table = _mTables[language];
    // A name with a slash or dot never becomes part of a path; "pt.BR" simply gets an empty table.
    if (language.find('/') != std::string::npos || language.find('.') != std::string::npos) return &table;
    // One file per language, plus one per area of the client in a folder of that name.
    ReadTable(_mFolder + "/" + language + ".json", "i18n/" + language + ".json", table);
    // Given an error code, a missing folder yields no entries instead of an exception.
    std::error_code ec;
    std::vector<std::filesystem::path> parts;
    for (auto& entry : std::filesystem::directory_iterator(_mFolder + "/" + language, ec))
        if (entry.path().extension() == ".json") parts.push_back(entry.path());
    // Directory order is unspecified. Sorted, the later file wins: a key in both a.json and b.json
    // takes its text from b.json.
    std::sort(parts.begin(), parts.end());
    for (auto& part : parts)
        ReadTable(part.string(), "i18n/" + language + "/" + part.filename().string(), table);
    return &table;
}

std::string Localization::Translate(const std::string& text, const std::string& language) {
    const auto* table = Table(language);
    if (!table) return text;
    auto it = table->find(text);
    return it == table->end() ? text : it->second;
}

void Localization::Apply(Element& root, const std::string& language) {
    if (!Table(language)) return;
    if (auto* t = root.Get<Text>()) t->text = Translate(t->text, language);
    if (auto* in = root.Get<Input>()) in->placeholder = Translate(in->placeholder, language);
    if (auto* d = root.Get<Dropdown>())
        for (auto& option : d->options) option = Translate(option, language);
    for (auto& child : root.children()) Apply(*child, language);
}

}  // namespace ui
