/*
 * Carries one REST result from the code that settles it to the steps a screen attached, in
 * whichever order the two arrive. Copies of a handle share one State, so the request layer can
 * settle its copy while the caller holds another. Run fires once, when a result and at least one
 * step are both present.
 */
#include "core/PendingResponse.h"

#include <optional>

#include "ui/Behaviour.h"

namespace core {

struct PendingResponse::State {
    bool settled = false;
    bool ran = false;
    std::optional<HttpResponse> response;
    std::optional<RestError> error;
    // The owned flags tell a step attached without an owner from one whose owner is gone, since
    // the Ref can be empty in both cases.
    bool hasSuccess = false, hasFailure = false;
    bool successOwned = false, failureOwned = false;
    ui::Ref<ui::Behaviour> successOwner, failureOwner;
    SuccessStep success;
    FailureStep failure;
};

PendingResponse::PendingResponse() : _mState(std::make_shared<State>()) {}

// A second call replaces the earlier step. On a settled response that has not run, the step runs
// inside this call, and that uses up the single run; a Catch added afterwards is not called.
PendingResponse& PendingResponse::Then(ui::Behaviour* owner, SuccessStep step) {
    _mState->hasSuccess = true;
    _mState->successOwned = owner != nullptr;
    _mState->successOwner = owner;
    _mState->success = std::move(step);
    if (_mState->settled && !_mState->ran) Run();
    return *this;
}

PendingResponse& PendingResponse::Catch(ui::Behaviour* owner, FailureStep step) {
    _mState->hasFailure = true;
    _mState->failureOwned = owner != nullptr;
    _mState->failureOwner = owner;
    _mState->failure = std::move(step);
    if (_mState->settled && !_mState->ran) Run();
    return *this;
}

void PendingResponse::Resolve(HttpResponse response) {
    if (_mState->settled) return;
    _mState->settled = true;
    _mState->response = std::move(response);
    // With no step attached yet, the result stays in the State until Then or Catch picks it up.
    if (_mState->hasSuccess || _mState->hasFailure) Run();
}

void PendingResponse::Reject(RestError error) {
    if (_mState->settled) return;
    _mState->settled = true;
    _mState->error = std::move(error);
    if (_mState->hasSuccess || _mState->hasFailure) Run();
}

bool PendingResponse::IsSettled() const {
    return _mState->settled;
}

namespace {
// A step runs only while its owner is alive and not on its way out; a step attached without an
// owner (tools, benchmarks) always runs.
bool OwnerAlive(bool owned, const ui::Ref<ui::Behaviour>& owner) {
    if (!owned) return true;
    ui::Behaviour* b = owner.get();
    return b && !b->IsDestroying();
}
}  // namespace

void PendingResponse::Run() {
    // Keep the state alive while its own steps run: a step may drop the last handle.
    std::shared_ptr<State> state = _mState;
    // Set before any step is called, so a step that attaches another one to this response cannot
    // start a second run.
    state->ran = true;
    auto fail = [&](const RestError& error) {
        if (!state->hasFailure || !OwnerAlive(state->failureOwned, state->failureOwner)) return;
        if (state->failure) state->failure(error);
    };
    if (state->response) {
        if (!state->hasSuccess) return;
        if (!OwnerAlive(state->successOwned, state->successOwner)) return;
        try {
            if (state->success) state->success(*state->response);
        } catch (const RestError& e) {
            // Caught ahead of the general case to keep the error's own status; other exceptions
            // are wrapped with status 0.
            fail(e);
        } catch (const std::exception& e) {
            fail(RestError(e.what()));
        }
    } else if (state->error) {
        fail(*state->error);
    }
}

}  // namespace core
