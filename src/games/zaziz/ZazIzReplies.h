#pragma once
// Reading the ZazIz replies through the shared reply step, with one thing added: a reply that
// cannot be read is dropped whole with one log line before the screen changes anything.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/MessageDict.h"
#include "core/MessageDictHelpers.h"
#include "core/NetRest.h"
#include "widgets/Reply.h"

namespace ui {
class Engine;
class Element;
}  // namespace ui

namespace zaziz {

// A text, a number or a boolean as text; throws md::FieldError for anything else.
std::string ScalarField(const MessageDict& reply, std::string_view key);

void LogDropped(ui::Engine& engine, const char* what, const std::string& reason);

// An accepted reply ("code" 200) taken apart by `read`, which throws md::FieldError for a field it
// cannot use. None for a refusal (whose "msg" becomes a toast when `toastParent` is given), and
// none after one log line naming `what` for a reply that cannot be read.
template <class Read>
auto ReadAcceptedReply(ui::Engine& engine, const char* what, const Net::HttpResponse& response, Read&& read,
                       ui::Element* toastParent = nullptr, const std::string& toastPrefab = "")
    -> std::optional<decltype(read(std::declval<const MessageDict&>()))> {
    try {
        std::optional<MessageDict> reply = toastParent
                                               ? widgets::AcceptedReply(response, *toastParent, toastPrefab)
                                               : widgets::AcceptedReply(response);
        if (!reply) return std::nullopt;
        return read(*reply);
    } catch (const std::exception& error) {
        LogDropped(engine, what, error.what());
        return std::nullopt;
    }
}

}  // namespace zaziz
