#pragma once
// Every game of the platform, once: what the lobby shows and opens, where the client connects
// and which codes the game's socket carries. The client's lobby and configuration and the
// development server's listeners read this table; a game is added by adding its row (and its
// folders), never by editing those lists by hand.
#include <array>
#include <cstddef>
#include <string_view>

namespace protocol {

// The games in lobby order. The development server numbers its sockets in this order too.
enum class GameId : int { ZazIz, ZoRoz, RozadoVe, ViduVo, ZaruzUdo, DodivuZez, Aviator };

// The development server's first game port; a game's port is this plus its offset.
inline constexpr int kFirstDevGamePort = 10090;
// The development server's report of the ports it listens on: {"games": {key: port}}, one entry per
// game with a socket. A client pointed at a server started with --ws-port 0 reads its ports there.
inline constexpr char kDevPortsPath[] = "/dev/ports";

// One kind of ledger row: the code the server writes, whether it adds to the balance (+1) or
// takes from it (-1), and the text key the wallet's transaction list shows for it.
struct LedgerType {
    std::string_view code;
    int sign = 0;
    std::string_view textKey;

    constexpr bool Empty() const { return code.empty(); }
};

// The ledger types of one game; unused places stay empty.
inline constexpr std::size_t kMaxGameLedgerTypes = 3;
using GameLedger = std::array<LedgerType, kMaxGameLedgerTypes>;

struct GameEntry {
    GameId id;
    // The live screen's key (LiveScreenOf<T>::kSceneKey) and the development server's name.
    std::string_view key;
    std::string_view scene;
    // The lobby's button and the name of the delayed call that opens the scene after the tap.
    std::string_view lobbyButton;
    std::string_view loader;
    // The profile reply's switch and where the lobby keeps it; empty: the entry is always shown.
    std::string_view flagField;
    std::string_view flagKey;
    // The game's socket: its port offset from kFirstDevGamePort and its production path. A game
    // played over REST only has neither (offset -1, empty path).
    int devPortOffset;
    std::string_view prodPath;
    // Its command codes are commandBase + 1..999 (WsCommands.h); 0 when it has no socket.
    int commandBase;
    // The game's name as the lobby titles it.
    std::string_view title;
    // The ledger rows the game's stakes and payouts write.
    GameLedger ledger;

    constexpr bool HasSocket() const { return devPortOffset >= 0; }
    constexpr bool HasFlag() const { return !flagKey.empty(); }
    constexpr int DevPort() const { return HasSocket() ? kFirstDevGamePort + devPortOffset : 0; }
};

inline constexpr std::array<GameEntry, 7> kGames{{
    {GameId::ZazIz,
     "zaziz",
     "Scenes/ZazIz",
     "zazIzButton",
     "LoadZazIz",
     "",
     "",
     -1,
     "",
     0,
     "ZazIz",
     {{{"GU", -1, "ZazIz Buy"}, {"GUW", 1, "ZazIz Win"}}}},
    {GameId::ZoRoz,
     "zoroz",
     "Scenes/ZORoz",
     "zoRozButton",
     "LoadZoRoz",
     "",
     "",
     0,
     "/websocket",
     1000,
     "ZO Roz",
     {{{"ABFL", -1, "ZORoz Lose"}, {"ABFW", 1, "ZORoz Win"}}}},
    {GameId::RozadoVe,
     "rozadove",
     "Scenes/RozadoVe",
     "rozadoVeButton",
     "LoadRozadoVe",
     "",
     "",
     -1,
     "",
     0,
     "RozadoVe",
     {{{"SGB", -1, "RozadoVe Buy"}, {"SGW", 1, "RozadoVe Win"}, {"SGC", 1, "RozadoVe Cancel"}}}},
    {GameId::ViduVo,
     "viduvo",
     "Scenes/ViduVo",
     "viduVoButton",
     "LoadViduVo",
     "viduvo_enable",
     "app.viduvo_enable",
     1,
     "/viduvo_ws",
     2000,
     "ViduVo",
     {{{"LDGJ", -1, "ViduVo Join"}, {"LDGE", 1, "ViduVo Exit"}, {"LDGW", 1, "ViduVo Win"}}}},
    {GameId::ZaruzUdo,
     "zaruzudo",
     "Scenes/ZaruzUdo",
     "zaruzUdoButton",
     "LoadZaruzUdo",
     "zaruzudo_feature",
     "app.zaruzudo_feature",
     2,
     "/zaruzudo_ws",
     3000,
     "Zaruz Udo",
     {{{"LHL", -1, "ZaruzUdo Lose"}, {"LHW", 1, "ZaruzUdo Win"}}}},
    {GameId::DodivuZez,
     "dodivuzez",
     "Scenes/DodivuZez",
     "dodivuZezButton",
     "LoadDodivuZez",
     "dodivuzez_feature",
     "app.dodivuzez_feature",
     3,
     "/dodivuzez_ws",
     4000,
     "Dodivu Zez",
     {{{"LCL", -1, "DodivuZez Lose"}, {"LCW", 1, "DodivuZez Win"}}}},
    {GameId::Aviator,
     "aviator",
     "Scenes/Aviator",
     "aviatorButton",
     "LoadAviator",
     "aviator_feature",
     "app.aviator_feature",
     4,
     "/aviator_ws",
     5000,
     "Aviator",
     {{{"AVIL", -1, "Aviator Lose"}, {"AVIW", 1, "Aviator Win"}}}},
}};

// The ledger types that belong to no game: money in and out, gifts and transfers.
inline constexpr std::array<LedgerType, 12> kPlatformLedgerTypes{{
    {"HRE", 1, "Human Recharge"},
    {"HREC", -1, "Human Recharge Cancel"},
    {"RE", 1, "Recharge"},
    {"WD", -1, "Withdrawal"},
    {"WDR", 1, "Withdrawal Reject"},
    {"ORD", -1, "Order"},
    {"GUP", 1, "Bonus from Promotion"},
    {"RP", 1, "Receive Gift"},
    {"REG", 1, "Receive Event Gift"},
    {"RETURN", 1, "Activity Award"},
    {"Transfer out", -1, "Transfer out"},
    {"Transfer in", 1, "Transfer in"},
}};

inline constexpr std::size_t kGameCount = kGames.size();

constexpr const GameEntry& GameRow(GameId id) {
    return kGames[static_cast<std::size_t>(id)];
}

// The row of a live screen's key, or null.
constexpr const GameEntry* GameByKey(std::string_view key) {
    for (const GameEntry& entry : kGames)
        if (entry.key == key) return &entry;
    return nullptr;
}

// Whether a socket game's row has this key. It compares no pointer with null, so that it stays a
// constant expression where GCC's null-pointer sanitizer would make GameByKey's result none.
constexpr bool IsSocketGameKey(std::string_view key) {
    for (const GameEntry& entry : kGames)
        if (entry.key == key) return entry.HasSocket();
    return false;
}

// The game a command code belongs to, or null (codes outside every socket game's thousand).
constexpr const GameEntry* GameOfCommand(int cmd) {
    for (const GameEntry& entry : kGames)
        if (entry.commandBase != 0 && cmd > entry.commandBase && cmd < entry.commandBase + 1000)
            return &entry;
    return nullptr;
}

// The ledger type of a code, platform or game, or null.
constexpr const LedgerType* FindLedgerType(std::string_view code) {
    for (const LedgerType& type : kPlatformLedgerTypes)
        if (type.code == code) return &type;
    for (const GameEntry& entry : kGames)
        for (const LedgerType& type : entry.ledger)
            if (!type.Empty() && type.code == code) return &type;
    return nullptr;
}

// Calls visit(type) for every ledger type, platform first, then each game's in row order.
template <typename Visit>
constexpr void ForEachLedgerType(Visit&& visit) {
    for (const LedgerType& type : kPlatformLedgerTypes) visit(type);
    for (const GameEntry& entry : kGames)
        for (const LedgerType& type : entry.ledger)
            if (!type.Empty()) visit(type);
}

namespace detail {
constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < kGames.size(); ++i)
        if (static_cast<std::size_t>(kGames[i].id) != i) return false;
    return true;
}
constexpr bool SocketsConsistent() {
    for (const GameEntry& entry : kGames)
        if (entry.HasSocket() != (entry.commandBase != 0) || entry.HasSocket() == entry.prodPath.empty())
            return false;
    return true;
}
constexpr bool LedgerTypesWellFormed() {
    bool ok = true;
    ForEachLedgerType([&](const LedgerType& type) {
        if ((type.sign != 1 && type.sign != -1) || type.textKey.empty() || FindLedgerType(type.code) != &type)
            ok = false;
    });
    return ok;
}
}  // namespace detail
static_assert(detail::RowsInOrder(), "kGames rows follow GameId");
static_assert(detail::LedgerTypesWellFormed(), "every ledger code is unique, with a sign and a text");
static_assert(detail::SocketsConsistent(), "a socket game has a port, a path and a command range");

}  // namespace protocol
