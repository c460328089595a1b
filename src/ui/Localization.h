#pragma once
// Switches the texts placed in a layout to another language. Layouts are written in English;
// "<folder>/<Language>.json" and every "<folder>/<Language>/*.json" map English texts to their
// translations.
#include <map>
#include <string>

namespace ui {

class Element;

class Localization {
  public:
    explicit Localization(std::string folder);
    // Replaces every placed text under `root` that has a translation (labels, captions, input
    // placeholders, drop-down options). English, or a language without a table, changes nothing.
    void Apply(Element& root, const std::string& language);
    // The translation of one text, or the text itself.
    std::string Translate(const std::string& text, const std::string& language);

  private:
    const std::map<std::string, std::string>* Table(const std::string& language);

    std::string _mFolder;
    std::map<std::string, std::map<std::string, std::string>> _mTables;
};

}  // namespace ui
