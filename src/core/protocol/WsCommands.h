#pragma once
// Command codes of the game sockets, shared by the client and the development server. Codes are
// grouped by game in thousands (1xxx ZO Roz, 2xxx ViduVo, 3xxx Zaruz Udo, 4xxx Dodivu Zez,
// 5xxx Aviator); the client sends odd codes, the server even ones, and a result is its command's
// code plus one.

// Client to server.
struct WsClientMessageCmd {
    static constexpr int ZoRozSitDown = 1013;
    static constexpr int ZoRozBet = 1015;

    static constexpr int ViduVoFindGameTable = 2001;
    static constexpr int ViduVoSetPlayerReady = 2003;
    static constexpr int ViduVoPlayerRequestRoll = 2007;
    static constexpr int ViduVoChoosePieceMove = 2009;
    static constexpr int ViduVoExitTable = 2013;  // no screen sends it

    static constexpr int ZaruzUdoSitDown = 3013;
    static constexpr int ZaruzUdoBet = 3015;

    static constexpr int DodivuZezBet = 4015;

    static constexpr int AviatorBet = 5015;
    static constexpr int AviatorCashOut = 5017;
};

// Server to client.
struct WsServerMessageCmd {
    static constexpr int ZoRozTableInfo = 1002;
    static constexpr int ZoRozLotteryResult = 1004;
    static constexpr int ZoRozProfitLossResult = 1006;
    static constexpr int ZoRozLotteryResultList = 1008;
    static constexpr int ZoRozSeatChanged = 1010;
    static constexpr int ZoRozPlayersBetInfo = 1012;
    static constexpr int ZoRozSitDownResult = 1014;
    static constexpr int ZoRozBetResult = 1016;

    static constexpr int ViduVoWebSocketConnected = 2000;
    static constexpr int ViduVoPlayerJoin = 2002;
    static constexpr int ViduVoPlayerReady = 2004;  // no screen binds it
    static constexpr int ViduVoGameWillStart = 2006;
    static constexpr int ViduVoNeedsPlayerRoll = 2008;
    static constexpr int ViduVoPlayerAction = 2010;
    static constexpr int ViduVoPlayerWin = 2012;
    static constexpr int ViduVoExitResult = 2014;  // no screen binds it
    static constexpr int ViduVoConnectRefuse = 2400;

    static constexpr int ZaruzUdoTableInfo = 3002;
    static constexpr int ZaruzUdoLotteryResult = 3004;
    static constexpr int ZaruzUdoProfitLossResult = 3006;
    static constexpr int ZaruzUdoLotteryResultList = 3008;
    static constexpr int ZaruzUdoSeatChanged = 3010;
    static constexpr int ZaruzUdoPlayersBetInfo = 3012;
    static constexpr int ZaruzUdoSitDownResult = 3014;
    static constexpr int ZaruzUdoBetResult = 3016;

    static constexpr int DodivuZezTableInfo = 4002;
    static constexpr int DodivuZezLotteryResult = 4004;
    static constexpr int DodivuZezProfitLossResult = 4006;
    static constexpr int DodivuZezLotteryResultList = 4008;
    static constexpr int DodivuZezPlayersBetInfo = 4012;
    static constexpr int DodivuZezBetResult = 4016;

    static constexpr int AviatorGroupInfo = 5002;
    static constexpr int AviatorCoefficientChanged = 5004;
    static constexpr int AviatorLatest60ResultList = 5008;
    static constexpr int AviatorPlayerStatusChanged = 5012;
    static constexpr int AviatorBetResult = 5016;
    static constexpr int AviatorCashOutResult = 5018;
};
