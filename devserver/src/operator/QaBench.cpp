/*
 * Lets the operator queue a game's next outcome and see what is queued and what was played. The
 * form from QaSection posts to QueueNext, which finds the module by catalogue key and hands it the
 * fields; QueueListing reads the modules' queues and the recorded rounds from the database. The
 * queues live in the modules, so the routes and the page section must be given the same module
 * objects.
 */
#include "operator/QaBench.h"

#include "operator/Operator.h"

namespace devserver {

namespace {

// Upper limit on the played rounds listed for each game.
constexpr int kListedRounds = 20;

// The module of a game that has chosen outcomes, by its catalogue key; null for any other key.
GameModule* ChoosingModule(const std::vector<std::shared_ptr<GameModule>>& modules, const std::string& key) {
    for (const protocol::GameEntry& game : protocol::kGames)
        if (game.key == key) {
            // The catalogue id is the index, so the vector needs a slot for each id; a null slot
            // counts as a game without choices.
            GameModule* module = modules[static_cast<std::size_t>(game.id)].get();
            return module && !module->ChosenOutcomeInputs().empty() ? module : nullptr;
        }
    return nullptr;
}

// Refusals are caught here so that the caller gets JSON with status 400; other exceptions pass
// through.
HttpResponse QueueNext(Call& call, const std::vector<std::shared_ptr<GameModule>>& modules) {
    FormFields form = call.Form();
    std::string key = form["game"];
    try {
        GameModule* module = ChoosingModule(modules, key);
        // The key is echoed from the request, so it is cut to 40 characters.
        if (!module) Refuse("No game with chosen outcomes: " + key.substr(0, 40));
        Json shown = module->ChooseOutcome(form);
        call.services.log("qa: " + key + " next " + shown.dump());
        // The position is the queue's length, read after the module took the outcome.
        return JsonResponse(200, Json{{"code", 0},
                                      {"game", key},
                                      {"queued", shown},
                                      {"position", module->ChosenOutcomes().size()}});
    } catch (const Refusal& refusal) {
        return JsonResponse(400, Json{{"code", 400}, {"msg", refusal.msg}});
    }
}

HttpResponse QueueListing(Call& call, const std::vector<std::shared_ptr<GameModule>>& modules) {
    Json queued = Json::object(), played = Json::object();
    for (const protocol::GameEntry& game : protocol::kGames)
        if (GameModule* module = ChoosingModule(modules, std::string(game.key))) {
            queued[std::string(game.key)] = module->ChosenOutcomes();
            played[std::string(game.key)] = ChosenRounds(call.db, game.id, kListedRounds);
        }
    return JsonResponse(200, Json{{"code", 0}, {"queued", queued}, {"played", played}});
}

}  // namespace

void AddQaRoutes(Router& router, std::vector<std::shared_ptr<GameModule>> modules) {
    // Each handler holds its own copy of the shared pointers, which keeps the modules alive as
    // long as the routes.
    router.AddPage("POST", "/dev/qa/next",
                   WithOperatorKey([modules](Call& call) { return QueueNext(call, modules); }));
    router.AddPage("GET", "/dev/qa/queue",
                   WithOperatorKey([modules](Call& call) { return QueueListing(call, modules); }));
}

std::string QaSection(const std::vector<std::shared_ptr<GameModule>>& modules) {
    std::string html =
        "<h2>Chosen outcomes (QA)</h2><p>The server runs with --qa: each form queues the game's next "
        "outcome, played once by its next round, whose record says it was chosen. The queues: <a "
        "href=\"/dev/qa/queue\">/dev/qa/queue</a>.</p>";
    for (const protocol::GameEntry& game : protocol::kGames) {
        GameModule* module = ChoosingModule(modules, std::string(game.key));
        if (!module) continue;
        // The module's inputs are markup and go in as they are, while the queue's JSON is text and
        // is escaped.
        html +=
            "<form method=\"post\" action=\"/dev/qa/next\"><input type=\"hidden\" name=\"game\" value=\"" +
            std::string(game.key) + "\"><p><b>" + HtmlEscape(std::string(game.title)) + "</b> " +
            module->ChosenOutcomeInputs() +
            " <button>Queue</button> queued: " + HtmlEscape(module->ChosenOutcomes().dump()) + "</p></form>";
    }
    return html;
}

}  // namespace devserver
