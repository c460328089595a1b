/*
 * Holds the strict field reader, whose exception makes ReadAcceptedReply drop a reply, and the log
 * line that names the reply and the reason.
 */
#include "games/zaziz/ZazIzReplies.h"

#include "ui/Engine.h"

namespace zaziz {

std::string ScalarField(const MessageDict& reply, std::string_view key) {
    const MessageDict& value = md::Field(reply, key);
    if (value.is_null() || value.is_object() || value.is_array())
        throw md::FieldError("field \"" + std::string(key) + "\" is not a text or a number");
    return md::AsText(value);
}

void LogDropped(ui::Engine& engine, const char* what, const std::string& reason) {
    engine.Log(std::string(what) + " reply dropped: " + reason);
}

}  // namespace zaziz
