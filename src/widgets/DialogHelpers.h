#pragma once
// Pieces the wallet's dialogs and panels all need in the same way: one loading dialog per place,
// a dropdown of server entries by name, and the text a server reply leaves for the player.
#include <functional>
#include <string>
#include <vector>

#include "core/MessageDict.h"
#include "core/NetRest.h"
#include "ui/Behaviour.h"
#include "ui/Controls.h"
#include "ui/Element.h"

namespace ui {
class Engine;
}

namespace widgets {

// A place shows one loading dialog at a time: a new one replaces the one still in `slot`.
void ReplaceLoadingDialog(ui::Engine& engine, ui::Ref<ui::Element>& slot, const std::string& prefab,
                          ui::Element& parent);
void DropLoadingDialog(ui::Engine& engine, ui::Ref<ui::Element>& slot);
// The failure step of a request that put a loading dialog in `slot` of `owner`: a failed request
// leaves no loading dialog behind and is reported like any other.
std::function<void(const Net::RestError&)> DropLoadingThenReport(ui::Behaviour& owner,
                                                                 ui::Ref<ui::Element>& slot);

// The entries' "name"s become the options, the first one selected without telling the listeners.
void ShowNamedOptions(ui::Dropdown& dropdown, const std::vector<MessageDict>& entries);

// `onSuccess` for a reply with "code" 200, otherwise the server's own "msg" ("" when it has none).
std::string ReplyText(const MessageDict& reply, const std::string& onSuccess);

}  // namespace widgets
