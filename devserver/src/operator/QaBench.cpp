/*
 * Serves the QA bench: four keyed routes that queue, clear and list chosen outcomes, and the HTML
 * section with the matching forms. Each entry point finds its game through ChoosingModule, so a
 * game without chosen outcomes is refused in a post and left out of listings and the page. The
 * queues live in the game modules, while played rounds are read from the store with ChosenRounds.
 * Both posts run inside QaAnswer, which turns one result or Refusal into JSON or a flashed line.
 */
#include "operator/QaBench.h"

#include "operator/Operator.h"

namespace devserver {

namespace {

// Applies per game, so the listing may hold up to this many rounds for each one.
constexpr int kListedRounds = 20;
// The page shows fewer of the played rounds than the listing gives a script.
constexpr int kShownRounds = 5;

// The module of a game that has chosen outcomes, by its catalogue key; null for any other key.
GameModule* ChoosingModule(const std::vector<std::shared_ptr<GameModule>>& modules, const std::string& key) {
    for (const protocol::GameEntry& game : protocol::kGames)
        if (game.key == key) {
            // The catalogue id is the index here, so `modules` needs a slot for every id, in id
            // order; a slot may be null. A null slot and a module with no outcome fields both come
            // back as null, which leaves callers one case to test.
            GameModule* module = modules[static_cast<std::size_t>(game.id)].get();
            return module && !module->ChosenOutcomeFields().empty() ? module : nullptr;
        }
    return nullptr;
}

// One outcome as the page lists it: its fields as "key value", in the listing's order.
std::string OutcomeText(const Json& outcome) {
    std::string text;
    for (auto& [key, value] : outcome.items()) {
        if (!text.empty()) text += ", ";
        // Strings are taken out with get because dump would keep their JSON quotes: {"a": 3, "b":
        // "x"} becomes "a 3, b x".
        text += key + " " + (value.is_string() ? value.get<std::string>() : value.dump());
    }
    return text;
}

// Answers the operator's QA forms: a script (or anything that does not ask for a page) gets the
// JSON, a browser's form lands back on the page with the line `done` says or the refusal.
template <typename Act>
HttpResponse QaAnswer(Call& call, Act act) {
    // Decided before `act` runs, because the success path and the refusal path both need it.
    bool page = FromBrowserPage(call.request);
    try {
        // `act` must return a pair: the JSON for a script first, then the line for the page. Only
        // a Refusal is turned into an answer below; other exceptions pass on to the caller.
        auto [json, line] = act();
        if (page) return BackToPage(call, line);
        return JsonResponse(200, json);
    } catch (const Refusal& refusal) {
        if (page) return BackToPage(call, refusal.msg, true);
        return JsonResponse(400, Json{{"code", 400}, {"msg", refusal.msg}});
    }
}

HttpResponse QueueNext(Call& call, const std::vector<std::shared_ptr<GameModule>>& modules) {
    return QaAnswer(call, [&] {
        FormFields form = call.Form();
        std::string key = form["game"];
        GameModule* module = ChoosingModule(modules, key);
        // At most 40 characters of the posted key are echoed, which keeps the refusal short
        // whatever was sent.
        if (!module) Refuse("No game with chosen outcomes: " + key.substr(0, 40));
        // Worked out before ChooseOutcome, so if this throws, nothing has been queued.
        ChosenFor whose = ForField(call.db, form);
        Json shown = module->ChooseOutcome(form, whose);
        call.services.log("qa: " + key + " next " + shown.dump());
        // Read after queueing, so it counts the new outcome too: with two already waiting, the
        // answer says 3.
        std::size_t position = module->ChosenOutcomes().size();
        Json answer = {{"code", 0}, {"game", key}, {"queued", shown}, {"position", position}};
        return std::pair(answer, GameTitle(key) + ": queued " + OutcomeText(shown) + " (" +
                                     std::to_string(position) + " waiting)");
    });
}

HttpResponse ClearQueues(Call& call, const std::vector<std::shared_ptr<GameModule>>& modules) {
    return QaAnswer(call, [&] {
        std::string key = call.Form()["game"];
        Json cleared = Json::object();
        // "all" is a reserved word here, tested before the catalogue is searched, so no game can
        // use it as its key.
        if (key == "all") {
            for (const protocol::GameEntry& game : protocol::kGames)
                if (GameModule* module = ChoosingModule(modules, std::string(game.key)))
                    cleared[std::string(game.key)] = module->ClearChosenOutcomes();
        } else {
            GameModule* module = ChoosingModule(modules, key);
            if (!module) Refuse("No game with chosen outcomes: " + key.substr(0, 40) + " (or all)");
            cleared[key] = module->ClearChosenOutcomes();
        }
        // Adds up the per-game counts for the log and the page line: 2, 0 and 3 give "5 thrown
        // away". A script still gets them separately in `cleared`.
        std::size_t total = 0;
        for (auto& [game, count] : cleared.items()) total += count.get<std::size_t>();
        call.services.log("qa: cleared " + key + " (" + std::to_string(total) + ")");
        std::string whose = key == "all" ? std::string("Every queue") : GameTitle(key) + ": queue";
        return std::pair(Json{{"code", 0}, {"cleared", cleared}},
                         whose + " cleared (" + std::to_string(total) + " thrown away)");
    });
}

HttpResponse QueueListing(Call& call, const std::vector<std::shared_ptr<GameModule>>& modules) {
    // Both start as objects so that, with no game to list, a script reads {} and not null.
    Json queued = Json::object(), played = Json::object();
    for (const protocol::GameEntry& game : protocol::kGames)
        if (GameModule* module = ChoosingModule(modules, std::string(game.key))) {
            queued[std::string(game.key)] = module->ChosenOutcomes();
            played[std::string(game.key)] = ChosenRounds(call.db, game.id, kListedRounds);
        }
    return JsonResponse(200, Json{{"code", 0}, {"queued", queued}, {"played", played}});
}

std::string QueueTable(const Json& queued) {
    if (queued.empty()) return "<p>Nothing waiting.</p>";
    std::string html = "<table><tr><th>#</th><th>Outcome</th><th>For</th></tr>";
    int position = 0;
    for (const Json& entry : queued) {
        // A copy, since `queued` is const and "for" has to be taken out. It is read before the
        // erase and shown in its own column, so it does not appear again in the outcome text.
        Json outcome = entry;
        std::string whose = outcome.contains("for") ? outcome["for"].get<std::string>() : "next";
        outcome.erase("for");
        html += "<tr><td>" + std::to_string(++position) + "</td><td>" + HtmlEscape(OutcomeText(outcome)) +
                "</td><td>" + HtmlEscape(whose) + "</td></tr>";
    }
    return html + "</table>";
}

std::string PlayedTable(const Json& played) {
    if (played.empty()) return "<p>No round has played one yet.</p>";
    std::string html = "<table><tr><th>At</th><th>Round</th><th>Outcome</th></tr>";
    for (const Json& round : played)
        html += "<tr><td>" + ClockText(round["at"].get<std::int64_t>()) + "</td><td>" +
                HtmlEscape(round["round"].get<std::string>()) + "</td><td>" +
                HtmlEscape(OutcomeText(round["chosen"])) + "</td></tr>";
    return html + "</table>";
}

// What each game's outcome is chosen by, for a script: the same fields its form shows and its
// refusals name.
HttpResponse FieldListing(const std::vector<std::shared_ptr<GameModule>>& modules) {
    Json games = Json::object();
    for (const protocol::GameEntry& game : protocol::kGames)
        if (GameModule* module = ChoosingModule(modules, std::string(game.key)))
            games[std::string(game.key)] = {{"title", std::string(game.title)},
                                            {"fields", FieldsJson(module->ChosenOutcomeFields())}};
    // FieldsJson gives a list, so [0] unwraps the single "for" entry. The int in ChosenQueue<int>
    // only names an instantiation through which the limit can be read; no such queue is made.
    return JsonResponse(200, Json{{"code", 0},
                                  {"for", FieldsJson({ForFieldEntry()})[0]},
                                  {"queueLimit", ChosenQueue<int>::kMaxQueued},
                                  {"games", games}});
}

}  // namespace

void AddQaRoutes(Router& router, std::vector<std::shared_ptr<GameModule>> modules) {
    // Each handler captures its own copy of the vector, because it runs long after this function
    // has returned; the shared pointers in it keep the modules alive as long as the routes.
    router.AddPage("POST", "/dev/qa/next",
                   WithOperatorKey([modules](Call& call) { return QueueNext(call, modules); }));
    router.AddPage("POST", "/dev/qa/clear",
                   WithOperatorKey([modules](Call& call) { return ClearQueues(call, modules); }));
    router.AddPage("GET", "/dev/qa", WithOperatorKey([modules](Call&) { return FieldListing(modules); }));
    router.AddPage("GET", "/dev/qa/queue",
                   WithOperatorKey([modules](Call& call) { return QueueListing(call, modules); }));
}

std::string QaSection(Services& services, const std::vector<std::shared_ptr<GameModule>>& modules) {
    std::string html =
        "<h2>Chosen outcomes (QA)</h2><p>The server runs with --qa: each form queues an outcome of the "
        "game, played once by the round it waits for (the next one, the first in which a real player "
        "holds a stake, or the first in which the player of that mobile number does), whose record says "
        "it was chosen; those queued behind it wait with it. At most " +
        std::to_string(ChosenQueue<int>::kMaxQueued) +
        " wait per game. As JSON: <a href=\"/dev/qa/queue\">/dev/qa/queue</a>, the fields: <a "
        "href=\"/dev/qa\">/dev/qa</a>.</p><form method=\"post\" action=\"/dev/qa/clear\"><input "
        "type=\"hidden\" name=\"game\" value=\"all\"><button>Clear every queue</button></form>";
    // Builds each game's block in catalogue order: the form to queue, the waiting table, the
    // button to clear, then the played rounds. The hidden `game` field carries the key that
    // QueueNext and ClearQueues look up.
    for (const protocol::GameEntry& game : protocol::kGames) {
        GameModule* module = ChoosingModule(modules, std::string(game.key));
        if (!module) continue;
        // Written into the forms unescaped, unlike the title, so a catalogue key must not contain
        // quotes or markup characters.
        std::string key(game.key);
        html += "<h3>" + HtmlEscape(std::string(game.title)) +
                "</h3><form method=\"post\" action=\"/dev/qa/next\"><input type=\"hidden\" name=\"game\" "
                "value=\"" +
                key + "\"><p>" + FieldInputs(module->ChosenOutcomeFields()) + " " +
                FieldInputs({ForFieldEntry()}) + " <button>Queue</button></p></form><p>Waiting:</p>" +
                QueueTable(module->ChosenOutcomes()) +
                "<form method=\"post\" action=\"/dev/qa/clear\"><input type=\"hidden\" name=\"game\" "
                "value=\"" +
                key + "\"><button>Clear this queue</button></form><p>Played:</p>" +
                PlayedTable(ChosenRounds(services.db, game.id, kShownRounds));
    }
    return html;
}

}  // namespace devserver
