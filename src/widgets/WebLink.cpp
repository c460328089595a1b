#include "widgets/WebLink.h"

#include <cctype>

#include "core/NetConfig.h"
#include "core/Toast.h"
#include "ui/Engine.h"

namespace widgets {

namespace {
// Not one of the code texts of LangSupport; its translation lives with the wallet's placed texts.
constexpr const char* kRefusedLink = "This link cannot be opened";

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool IsWebAddress(const std::string& url) {
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) return false;  // an address with blanks or controls is not one page
    for (const char* scheme : {"http://", "https://"}) {
        std::string prefix = scheme;
        // A scheme with no host is not a page.
        if (StartsWithNoCase(url, prefix) && url.size() > prefix.size() && url[prefix.size()] != '/')
            return true;
    }
    return false;
}

bool OpenWebAddress(ui::Engine& engine, const std::string& url, ui::Element& toastParent,
                    const std::string& toastPrefab) {
    if (!IsWebAddress(url)) {
        engine.Log("Refused to open a non-web address");
        core::Toast::ShowIn(toastParent, toastPrefab,
                            engine.localization().Translate(kRefusedLink, Net::_currentLanguage));
        return false;
    }
    engine.platform().OpenUrl(url);
    return true;
}

}  // namespace widgets
