// Where table chips land: a chip put on an area by the player, by another player or by the banker
// lies wholly inside that area, at its corners too, and so stays off the neighbours' totals.
#include <sstream>

#include "TableTest.h"

namespace tabletest {
namespace {

std::string Describe(const ui::Rect& r) {
    std::ostringstream out;
    out << "[" << r.x0 << "," << r.y0 << " .. " << r.x1 << "," << r.y1 << "]";
    return out.str();
}

class TableChipLandingTest : public ZoRozTest {
  protected:
    // The next `chips` landing points at the four corners of where a chip may land, in turn.
    void LandAtCorners(size_t chips) {
        const float corners[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
        for (size_t i = 0; i < chips; ++i)
            for (float f : corners[i % 4]) random->fractions.push_back(f);
    }
    // Every chip of the container that would lie, once landed, partly outside the area.
    std::vector<std::string> ChipsOutside(const std::string& container, const std::string& area) const {
        ui::Rect box = screen.Must(area).WorldRect();
        std::vector<std::string> out;
        for (auto* chip : ChipsIn(container)) {
            ui::Rect now = chip->element().WorldRect();
            float hw = now.Width() / 2, hh = now.Height() / 2;
            ui::Vec3 at = chip->Target();
            ui::Rect landed{at.x - hw, at.y - hh, at.x + hw, at.y + hh};
            constexpr float slack = 0.01f;
            if (landed.x0 < box.x0 - slack || landed.y0 < box.y0 - slack || landed.x1 > box.x1 + slack ||
                landed.y1 > box.y1 + slack)
                out.push_back(Describe(landed) + " in " + Describe(box));
        }
        return out;
    }
};

TEST_F(TableChipLandingTest, APlayersChipsLieWhollyInsideTheAreaTheyAreBetOn) {
    struct Case {
        protocol::GameId game;
        int openAt;  // a second of the betting window
        std::string button, area, container;
    };
    std::vector<Case> cases;
    for (protocol::GameId game : {protocol::GameId::ZoRoz, protocol::GameId::ZaruzUdo})
        for (std::string key : {"andar", "tie", "bahar"})
            cases.push_back({game, 6, key + "AreaButton", key + "Area", key + "ChipContainer"});
    for (std::string key : {"lam", "fer", "bmw", "benz", "audi", "vw", "toyota", "honda"})
        cases.push_back(
            {protocol::GameId::DodivuZez, 5, key + "BetButton", key + "Area", "allChipContainer"});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(protocol::GameRow(c.game).key) + " " + c.area);
        OpenTableAt(c.game, c.openAt, 0.1);
        LandAtCorners(4);
        for (int i = 0; i < 4; ++i) screen.Tap(c.button);
        EXPECT_EQ(ChipsIn(c.container).size(), 4u);
        EXPECT_EQ(ChipsOutside(c.container, c.area), std::vector<std::string>{});
        screen.engine.LoadScene("Scenes/Placeholder");
    }
}

TEST_F(TableChipLandingTest, OtherPlayersAndTheBankersChipsLieWhollyInsideTheirArea) {
    OpenTableAt(protocol::GameId::ZoRoz, 6, 0.1);
    PushTableInfo("p1");
    LandAtCorners(8);
    Push(WsServerMessageCmd::ZoRozPlayersBetInfo,
         {{"betInfos",
           {{{"userId", 99}, {"chipInfo", {{"10", 4}}}, {"type", "A"}, {"from", "outside"}},
            {{"userId", 98}, {"chipInfo", {{"100", 4}}}, {"type", "T"}, {"from", "l2"}}}},
          {"canBet", {{"a", 0}, {"b", 0}, {"t", 0}}},
          {"betTotal", {{"a", 40}, {"b", 0}, {"t", 400}}}});
    EXPECT_EQ(ChipsOutside("andarChipContainer", "andarArea"), std::vector<std::string>{});
    EXPECT_EQ(ChipsOutside("tieChipContainer", "tieArea"), std::vector<std::string>{});

    // A tie: the banker adds seven chips for each tie chip at once.
    AdvanceTo(20);
    Push(WsServerMessageCmd::ZoRozLotteryResult, {{"periodInfo", {{"todayTimes", "p1"}}},
                                                  {"result", "T"},
                                                  {"c1", {{"t", "1"}, {"n", 5}}},
                                                  {"c2", {{"t", "2"}, {"n", 5}}}});
    screen.Advance(3.0);
    LandAtCorners(28);
    MessageDict profitLoss = {{"periodInfo", {{"todayTimes", "p1"}}},
                              {"mine", {{"win", false}, {"balance", "1000"}}}};
    for (const char* seat : tables::kSeatKeys) profitLoss[seat] = MessageDict::object();
    Push(WsServerMessageCmd::ZoRozProfitLossResult, profitLoss);
    EXPECT_EQ(ChipsIn("tieChipContainer").size(), 32u);
    EXPECT_EQ(ChipsOutside("tieChipContainer", "tieArea"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tabletest
