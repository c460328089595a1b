// The ViduVo level screen: the levels of the chosen table size, the stored choice, and the way
// straight back to a running match.
#include "ViduVoTest.h"

namespace viduvotest {
namespace {

// Loads the level screen and plays the server's side of the level request, so that a test can
// choose which levels come back.
class ViduVoLevelTest : public ViduVoTest {
  protected:
    void Open() {
        screen.Load("Scenes/ViduVo");
        screen.Frame();
    }
    // Answers the level request with the given list. The flag inTable says that the player still
    // has a seat, which sends the screen straight on to the match. Two frames run before a test
    // looks at the buttons.
    void AnswerLevels(const MessageDict& queryset, bool inTable = false) {
        MessageDict reply = {{"code", 200}, {"is_in_table", inTable}, {"queryset", queryset}};
        ASSERT_TRUE(http->Answer("/viduvo/level_configs", 200, reply.dump()));
        screen.Frame();
        screen.Frame();
    }
    // The join amount is a JSON value, so a test can pass a whole number or a fraction.
    static MessageDict Level(int id, int level, const MessageDict& joinAmount, const char* type = "TWP") {
        return {{"id", id},
                {"level", level},
                {"title", "Level " + std::to_string(level)},
                {"join_amount", joinAmount},
                {"players_type", type}};
    }
    size_t Buttons() const { return screen.Must("levelContent").children().size(); }
};

// The first press only closes the rules panel, and the wait of half a second shows that no scene
// change was started. The second press leaves for the lobby.
TEST_F(ViduVoLevelTest, TheBackKeyClosesTheRulesBeforeItLeaves) {
    Open();
    screen.Tap("gameRuleButton");
    ASSERT_TRUE(screen.IsActive("gameRulePanel"));
    screen.Back();
    screen.Frame();
    EXPECT_FALSE(screen.IsActive("gameRulePanel"));
    screen.Advance(0.5);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVo");
    screen.Back();
    screen.Advance(0.5);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/Home");
}

TEST_F(ViduVoLevelTest, TheListShowsEachLevelWithItsPictureAndStake) {
    Open();
    // With no tab tapped, the screen asks for two-player levels.
    ASSERT_EQ(http->Urls().at(0), Net::MBasePath + "/viduvo/level_configs?players_type_int=2");
    // The amounts 10.5 and 11.5 show as 10 and 12: halves round to the even neighbour. Levels 0
    // and 9 have no picture of their own and take level_7.
    AnswerLevels(MessageDict::array({Level(1, 1, 10.5), Level(2, 0, 11.5), Level(3, 9, 50)}));
    ASSERT_EQ(Buttons(), 3u);
    // The content's width follows the number of buttons: 988 for three here, 136 for the empty
    // list below.
    EXPECT_EQ(screen.Must("levelContent").size.x, 988);
    EXPECT_EQ(screen.Must("levelContent").size.y, 380);
    struct Case {
        const char* join;
        const char* sprite;
    };
    const Case cases[] = {{"Join: 10", "level_1"}, {"Join: 12", "level_7"}, {"Join: 50", "level_7"}};
    for (size_t i = 0; i < 3; ++i) {
        std::string row = "levelContent/#" + std::to_string(i);
        EXPECT_EQ(screen.TextOf(row + "/joinText"), cases[i].join);
        EXPECT_EQ(screen.driver.Get(row)->sprite, cases[i].sprite);
    }
    EXPECT_EQ(screen.TextOf("levelContent/#1/titleText"), "Level 0");

    screen.Tap("twoPlayerButton");
    AnswerLevels(MessageDict::array());  // a later answer replaces the list
    EXPECT_EQ(Buttons(), 0u);
    EXPECT_EQ(screen.Must("levelContent").size.x, 136);
}

// The language is set before the screen loads. "Master" has a translation and the join label
// changes too, while "Level 2" has none and is shown as the server sent it.
TEST_F(ViduVoLevelTest, ThePortugueseMarketReadsTheLevelsInPortuguese) {
    Net::SetLanguage("Portuguese");
    Open();
    MessageDict master = Level(3, 3, 200);
    master["title"] = "Master";
    AnswerLevels(MessageDict::array({master, Level(2, 2, 50)}));
    ASSERT_EQ(Buttons(), 2u);
    EXPECT_EQ(screen.TextOf("levelContent/#0/titleText"), "Mestre");
    EXPECT_EQ(screen.TextOf("levelContent/#0/joinText"), "Entrada: 200");
    EXPECT_EQ(screen.TextOf("levelContent/#1/titleText"), "Level 2") << "a title without a row stays";
}

// The choice is stored as text, even where the server sent numbers, and the match screen builds
// its request for a table from it. The scene changes between 0.3 and 0.35 seconds after the tap,
// not at once.
TEST_F(ViduVoLevelTest, ChoosingALevelStoresItAndOpensTheMatch) {
    Open();
    AnswerLevels(MessageDict::array({Level(12, 5, 50, "FP")}));
    screen.Tap("levelContent/#0");
    EXPECT_EQ(screen.settings.GetString(Keys::ViduVoJoinLevelConfigId), "12");
    EXPECT_EQ(screen.settings.GetString(Keys::ViduVoJoinLevelJoinAmount), "50");
    EXPECT_EQ(screen.settings.GetString(Keys::ViduVoJoinLevelPlayersType), "FP");
    screen.Advance(0.3);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVo");
    screen.Advance(0.05);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame");
}

// No level is tapped: the flag in the answer alone opens the match, although a list came with it.
TEST_F(ViduVoLevelTest, APlayerStillSeatedGoesStraightBackToTheMatch) {
    Open();
    AnswerLevels(MessageDict::array({Level(1, 1, 10)}), true);
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVoGame");
}

// Switching tabs empties the list before the new answer arrives, so a failed answer can't leave
// levels of the other table size on screen.
TEST_F(ViduVoLevelTest, TabsAskForTheirSizeAndAnUnreadableListLeavesTheButtonsRemoved) {
    Open();
    AnswerLevels(MessageDict::array({Level(1, 1, 10)}));
    screen.Tap("fourPlayerButton");
    EXPECT_EQ(screen.driver.Get("fourPlayerButton")->sprite, "tab_selected");
    EXPECT_EQ(screen.driver.Get("twoPlayerButton")->sprite, "tab_normal");
    screen.Frame();
    EXPECT_EQ(Buttons(), 0u) << "a tab switch clears the list at once";
    ASSERT_GE(http->FindOpen("players_type_int=4"), 0);
    // Three kinds of bad answer: a list that is a string, an error code without a list, and a body
    // that isn't JSON.
    for (const char* body :
         {R"({"code":200,"is_in_table":false,"queryset":"none"})", R"({"code":500})", "<html>"}) {
        http->Answer("players_type_int=4", 200, body);
        screen.Frame();
        screen.Frame();
        EXPECT_EQ(Buttons(), 0u) << body;
        // Tapping the tab again sends a new request for the next body to answer.
        screen.Tap("fourPlayerButton");
    }
    EXPECT_EQ(screen.engine.SceneName(), "Scenes/ViduVo");
}

}  // namespace
}  // namespace viduvotest
