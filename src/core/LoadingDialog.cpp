#include "core/LoadingDialog.h"

#include "ui/Binder.h"

namespace core {

void LoadingDialog::Bind(ui::Binder& binder) {
    binder.Field("loadingBar", loadingBar);
}

void LoadingDialog::Start() {
    if (!loadingBar) return;
    _mLeft = loadingBar->localPosition.x - loadingBar->size.x / 2;
    loadingBar->size.x = 0;
    loadingBar->localPosition.x = _mLeft;
}

void LoadingDialog::Update() {
    if (!loadingBar) return;
    // Single precision on purpose: the sweep ends where float accumulation puts it.
    float width = loadingBar->size.x + maxWidth / fps;
    loadingBar->size.x = width < maxWidth ? width : 0.0f;
    loadingBar->localPosition.x = _mLeft + loadingBar->size.x / 2;
}

}  // namespace core
