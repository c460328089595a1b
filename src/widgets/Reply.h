#pragma once
// The one way a REST screen reads a reply: deciphered, then accepted on "code" 200. A refusal
// gives nothing back; the caller chooses whether the player sees the server's "msg" in a toast
// or nothing. A body that cannot be read throws, which the request reports as its failure.
#include <optional>
#include <string>

#include "core/MessageDict.h"
#include "core/NetRest.h"
#include "ui/Element.h"

namespace widgets {

// Silent on a refusal.
std::optional<MessageDict> AcceptedReply(const Net::HttpResponse& response);
// A refusal's "msg" (when it has one) becomes a toast made from `toastPrefab` in `toastParent`.
std::optional<MessageDict> AcceptedReply(const Net::HttpResponse& response, ui::Element& toastParent,
                                         const std::string& toastPrefab);

}  // namespace widgets
