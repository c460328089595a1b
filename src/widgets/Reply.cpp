/*
 * Deciphers a reply and passes it on only when its "code" is 200; both overloads apply the same
 * test and differ in what a refusal shows.
 */
#include "widgets/Reply.h"

#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"
#include "core/Toast.h"

namespace widgets {

std::optional<MessageDict> AcceptedReply(const Net::HttpResponse& response) {
    MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
    if (md::Int(reply, "code") != 200) return std::nullopt;
    return reply;
}

std::optional<MessageDict> AcceptedReply(const Net::HttpResponse& response, ui::Element& toastParent,
                                         const std::string& toastPrefab) {
    MessageDict reply = Net::DecryptRespBodyIfNeeded(response.body);
    if (md::Int(reply, "code") == 200) return reply;
    std::string message = md::TextOr(reply, "msg", "");
    // A refusal without a "msg" shows no empty toast, but the caller still gets nothing back.
    if (!message.empty()) core::Toast::ShowIn(toastParent, toastPrefab, message);
    return std::nullopt;
}

}  // namespace widgets
