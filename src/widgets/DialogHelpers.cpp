/*
 * Keeps at most one loading dialog per slot, the slot being the handle through which that dialog
 * is later destroyed. The other helpers fill a dropdown from server entries and choose the text a
 * reply leaves.
 */
#include "widgets/DialogHelpers.h"

#include "core/MessageDictHelpers.h"
#include "ui/Engine.h"

namespace widgets {

void ReplaceLoadingDialog(ui::Engine& engine, ui::Ref<ui::Element>& slot, const std::string& prefab,
                          ui::Element& parent) {
    // The old dialog goes first, since overwriting the slot would lose the handle needed to
    // destroy it.
    DropLoadingDialog(engine, slot);
    slot = engine.Instantiate(prefab, &parent);
}

void DropLoadingDialog(ui::Engine& engine, ui::Ref<ui::Element>& slot) {
    if (slot) engine.Destroy(slot.get());
    slot.reset();
}

std::function<void(const Net::RestError&)> DropLoadingThenReport(ui::Behaviour& owner,
                                                                 ui::Ref<ui::Element>& slot) {
    // Both references are kept, not copied, so `owner` and `slot` must outlive the request.
    return [&owner, &slot](const Net::RestError& error) {
        DropLoadingDialog(owner.engine(), slot);
        Net::commonCach(error);
    };
}

void ShowNamedOptions(ui::Dropdown& dropdown, const std::vector<MessageDict>& entries) {
    std::vector<std::string> names;
    // An entry without a name still adds an empty option, so option index and entry index stay
    // equal.
    for (const MessageDict& entry : entries) names.push_back(md::TextOr(entry, "name", ""));
    dropdown.ClearOptions();
    dropdown.AddOptions(names);
    dropdown.SetValueWithoutNotify(0);
}

std::string ReplyText(const MessageDict& reply, const std::string& onSuccess) {
    return md::Int(reply, "code") == 200 ? onSuccess : md::TextOr(reply, "msg", "");
}

}  // namespace widgets
