#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <map>
#include <mutex>

#include "core/protocol/WsEnvelope.h"
#include "http/Listeners.h"
#include "http/LoopbackAcceptor.h"

namespace devserver {

const char* GameName(Game game) {
    // The catalogue's keys are literals, so their data is terminated.
    return protocol::GameRow(game).key.data();
}

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr auto kHandshakeTimeout = std::chrono::seconds(30);
constexpr const char* kBadToken = "Invalid token, please log in again";
// What may wait to be sent to one player: far above any table's burst, so only a client that has
// stopped reading reaches it. Then the rest is dropped and the connection closed, within the
// listener's close bound for the frame being written and the close itself.
constexpr std::size_t kSendQueueLimit = 1024 * 1024;
constexpr const char* kTooFarBehind = "Too many unread messages; please reconnect";
constexpr const char* kTooManySockets = "Too many connections to this game; close one first";
constexpr const char* kCut = "This game's connections are cut for a moment; try again soon";

// The sockets each player holds open on one game.
class PlayerSockets {
  public:
    // Checks and counts under one lock, so two connections arriving together cannot both get the
    // last slot. Each true answer must be matched by one Give.
    bool Take(std::int64_t userId) {
        std::lock_guard<std::mutex> guard(_mMutex);
        int& open = _mOpen[userId];
        if (open >= kMaxSocketsPerPlayer) return false;
        ++open;
        return true;
    }
    void Give(std::int64_t userId) {
        std::lock_guard<std::mutex> guard(_mMutex);
        // The entry goes at zero, so the map does not keep players who have left.
        if (--_mOpen[userId] <= 0) _mOpen.erase(userId);
    }

  private:
    std::mutex _mMutex;
    std::map<std::int64_t, int> _mOpen;
};

struct GameShared {
    Game game;
    std::shared_ptr<GameHandler> handler;
    TokenCheck check;
    TokenFarewell farewell;
    LogSink log;
    std::shared_ptr<SocketSwitch> cut;
    // How long a close the server starts may wait for the peer's answer before the connection goes.
    std::chrono::milliseconds closeWait;
    std::shared_ptr<PlayerSockets> sockets = std::make_shared<PlayerSockets>();
};

// The first field (a text or a key) longer than kMaxFieldChars, as "key", or empty.
std::string LongField(const nlohmann::ordered_json& value, const std::string& key = "") {
    if (value.is_string()) return value.get_ref<const std::string&>().size() > kMaxFieldChars ? key : "";
    if (value.is_object()) {
        for (const auto& [name, item] : value.items()) {
            // The name itself is the long part here, so just its start goes to the log.
            if (name.size() > kMaxFieldChars) return name.substr(0, 16) + "...";
            if (std::string found = LongField(item, name); !found.empty()) return found;
        }
    }
    if (value.is_array())
        for (const auto& item : value)
            if (std::string found = LongField(item, key); !found.empty()) return found;
    return "";
}

// A frame as a server sends it (unmasked), whole in one piece.
std::string ServerFrame(unsigned char opcode, const std::string& payload) {
    std::string frame(1, static_cast<char>(0x80 | opcode));
    std::size_t size = payload.size();
    if (size < 126) {
        frame += static_cast<char>(size);
    } else if (size <= 0xFFFF) {
        frame += static_cast<char>(126);
        for (int shift = 8; shift >= 0; shift -= 8) frame += static_cast<char>((size >> shift) & 0xFF);
    } else {
        frame += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((size >> shift) & 0xFF);
    }
    return frame + payload;
}

std::string CloseFrame(websocket::close_code code, const std::string& reason) {
    auto value = static_cast<unsigned>(code);
    std::string payload{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    return ServerFrame(0x8, payload + reason.substr(0, 123));
}

// The rest of a refused token's connection once the upgrade is through: the frames it is told
// (the game's farewell and the close), written straight on the socket, then whatever the peer
// answers read and dropped until it closes, within the close bound. It holds a socket and a few
// hundred bytes, not a WebSocket session, so a flood of upgrades with bad tokens costs little.
class RefusedTokenSocket : public std::enable_shared_from_this<RefusedTokenSocket> {
  public:
    RefusedTokenSocket(tcp::socket socket, std::string frames, std::chrono::milliseconds bound)
        : _mSocket(std::move(socket)), _mFrames(std::move(frames)), _mBound(bound) {}

    void Start() {
        _mDeadline.expires_after(_mBound);
        _mDeadline.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->End();
        });
        asio::async_write(_mSocket, asio::buffer(_mFrames),
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return self->End();
                              // The close is said: nothing more goes out, and the peer's answer ends it.
                              beast::error_code ignored;
                              self->_mSocket.shutdown(tcp::socket::shutdown_send, ignored);
                              self->Drain();
                          });
    }

  private:
    void Drain() {
        _mSocket.async_read_some(asio::buffer(_mDrain),
                                 [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                     if (ec) return self->End();
                                     self->Drain();
                                 });
    }

    void End() {
        _mDeadline.cancel();
        beast::error_code ignored;
        _mSocket.close(ignored);
    }

    tcp::socket _mSocket;
    std::string _mFrames;
    std::chrono::milliseconds _mBound;
    asio::steady_timer _mDeadline{_mSocket.get_executor()};
    std::array<char, 256> _mDrain;
};

class GameSession : public GameConnection, public std::enable_shared_from_this<GameSession> {
  public:
    GameSession(tcp::socket socket, std::shared_ptr<const GameShared> shared)
        : _mWs(std::move(socket)), _mShared(std::move(shared)) {}
    // Whichever way the session ends (a failed accept too), its place among the player's goes back.
    ~GameSession() override { GiveSlot(); }

    void Start() {
        asio::dispatch(_mWs.get_executor(),
                       beast::bind_front_handler(&GameSession::ReadUpgrade, shared_from_this()));
    }

    std::int64_t UserId() const override { return _mUserId; }

    void Send(int cmd, const nlohmann::ordered_json& payload) override {
        asio::post(
            _mWs.get_executor(),
            [self = shared_from_this(), text = protocol::BuildEnvelope(cmd, payload)] { self->Queue(text); });
    }

    void Close(const std::string& reason) override {
        asio::post(_mWs.get_executor(),
                   [self = shared_from_this(), reason] { self->CloseAfterWrites(reason); });
    }

  private:
    void ReadUpgrade() {
        _mParser.header_limit(16 * 1024);
        // An upgrade request has no body, so one that brings a body fails the read.
        _mParser.body_limit(0);
        beast::get_lowest_layer(_mWs).expires_after(kHandshakeTimeout);
        http::async_read(_mWs.next_layer(), _mBuffer, _mParser,
                         beast::bind_front_handler(&GameSession::OnUpgradeRead, shared_from_this()));
    }

    void OnUpgradeRead(beast::error_code ec, std::size_t) {
        if (ec) return;
        auto& request = _mParser.get();
        if (!websocket::is_upgrade(request))
            return RefuseUpgrade(http::status::upgrade_required, 426, "This endpoint speaks WebSocket only");
        if (_mShared->cut->Refusing()) return RefuseUpgrade(http::status::service_unavailable, 503, kCut);
        auto [path, query] = SplitTarget(std::string(request.target()));
        _mUserId = _mShared->check(query["token"]);
        // A player's extra socket is refused before the upgrade, so it costs one HTTP answer and no
        // WebSocket session; the place is taken here so that a burst of upgrades cannot pass the
        // bound while they are being accepted.
        if (_mUserId) {
            if (!_mShared->sockets->Take(_mUserId)) return RefuseExtraSocket();
            _mHoldsSlot = true;
        }
        beast::get_lowest_layer(_mWs).expires_never();
        _mWs.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        _mWs.read_message_max(protocol::kMaxFrameBytes);
        _mWs.text(true);
        _mWs.async_accept(request, beast::bind_front_handler(&GameSession::OnAccept, shared_from_this()));
    }

    void RefuseUpgrade(http::status status, int code, const char* msg) {
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::content_type, "application/json");
        response->body() = nlohmann::ordered_json{{"code", code}, {"msg", msg}}.dump();
        response->keep_alive(false);
        response->prepare_payload();
        if (code != 429) Log("upgrade refused " + std::to_string(code));  // the caller said why
        http::async_write(
            _mWs.next_layer(), *response,
            [self = shared_from_this(), response](beast::error_code, std::size_t) {
                beast::error_code ignored;
                beast::get_lowest_layer(self->_mWs).socket().shutdown(tcp::socket::shutdown_send, ignored);
            });
    }

    void OnAccept(beast::error_code ec) {
        if (ec) return;
        if (!_mUserId) return RefuseToken();
        if (!_mShared->cut->Opened(shared_from_this())) {
            Log("refused player " + std::to_string(_mUserId) + ": cut");
            return CloseAfterWrites(kCut);
        }
        Log("open for player " + std::to_string(_mUserId), LogLevel::debug);  // one a connection
        _mOpen = true;
        _mShared->handler->OnOpen(shared_from_this());
        Read();
    }

    void RefuseToken() {
        Log("refused: bad token");
        std::string frames;
        if (_mShared->farewell)
            if (auto farewell = _mShared->farewell(kBadToken))
                frames = ServerFrame(0x1, protocol::BuildEnvelope(farewell->first, farewell->second));
        frames += CloseFrame(websocket::close_code::policy_error, kBadToken);
        // This session (its WebSocket stream) ends here; the socket goes on alone.
        std::make_shared<RefusedTokenSocket>(beast::get_lowest_layer(_mWs).release_socket(),
                                             std::move(frames), _mShared->closeWait)
            ->Start();
    }

    void RefuseExtraSocket() {
        Log("refused player " + std::to_string(_mUserId) + ": " + std::to_string(kMaxSocketsPerPlayer) +
            " sockets open");
        RefuseUpgrade(http::status::too_many_requests, 429, kTooManySockets);
    }

    void Read() {
        // A read appends to the buffer, so the last frame has to go first.
        _mBuffer.clear();
        _mWs.async_read(_mBuffer, beast::bind_front_handler(&GameSession::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        // A failed read, which includes the peer's close, ends the chain of reads.
        if (ec) return Closed();
        OnFrame(beast::buffers_to_string(_mBuffer.data()));
        Read();
    }

    // A frame that cannot be read, or with a field past its bound, is dropped whole with one line.
    void OnFrame(const std::string& text) {
        try {
            auto envelope = protocol::ParseEnvelope(text);
            if (!envelope) return;
            if (std::string field = LongField(envelope->payload); !field.empty())
                return Log("dropped a frame: field " + field + " is longer than " +
                           std::to_string(kMaxFieldChars) + " characters");
            _mShared->handler->OnMessage(shared_from_this(), envelope->cmd, envelope->payload);
        } catch (const protocol::EnvelopeError& error) {
            Log(std::string("dropped a frame: ") + error.what());
        }
    }

    void GiveSlot() {
        if (!_mHoldsSlot) return;
        _mHoldsSlot = false;
        _mShared->sockets->Give(_mUserId);
    }

    void Closed() {
        _mCloseDeadline.cancel();
        GiveSlot();
        if (!_mOpen) return;
        _mOpen = false;
        _mClosing = true;
        _mShared->handler->OnClose(shared_from_this());
    }

    void Log(const std::string& what, LogLevel level = LogLevel::info) {
        _mShared->log.Write(level, std::string("WS ") + GameName(_mShared->game) + " " + what);
    }

    void Queue(std::string text) {
        if (_mClosing || _mFellBehind) return;
        // The limit is 1,048,576 bytes: with 1,048,000 waiting, a text of 576 still fits and one
        // of 577 does not.
        if (_mQueuedBytes + text.size() > kSendQueueLimit) return FellBehind();
        _mQueuedBytes += text.size();
        _mOutbox.push_back(std::move(text));
        // A size of one means that no write was running. With more, OnWrite goes on to the next
        // frame, as the stream allows one write at a time.
        if (_mOutbox.size() == 1) Write();
    }

    void FellBehind() {
        _mFellBehind = true;
        Log("closed player " + std::to_string(_mUserId) + ": send queue over " +
            std::to_string(kSendQueueLimit / 1024) + " KiB");
        // Only the frame being written stays.
        if (_mOutbox.size() > 1) _mOutbox.erase(_mOutbox.begin() + 1, _mOutbox.end());
        _mQueuedBytes = _mOutbox.empty() ? 0 : _mOutbox.front().size();
        ArmCloseDeadline();     // a peer that reads nothing at all never takes the frame being written
        _mCloseReason.clear();  // this reason, not one asked for before
        CloseAfterWrites(kTooFarBehind);
    }

    void Write() {
        // The buffer points into the front string, which must stay in place until OnWrite; adding
        // at the back of a deque does not move it.
        _mWs.async_write(asio::buffer(_mOutbox.front()),
                         beast::bind_front_handler(&GameSession::OnWrite, shared_from_this()));
    }

    void OnWrite(beast::error_code ec, std::size_t) {
        if (ec) return Closed();
        _mQueuedBytes -= _mOutbox.front().size();
        _mOutbox.pop_front();
        if (!_mOutbox.empty()) return Write();
        if (!_mCloseReason.empty()) StartClose();
    }

    // The stored reason also marks that a close is wanted: OnWrite looks for it once the outbox is
    // empty, so it must not be an empty text. A later call replaces the reason as long as the
    // close has not started.
    void CloseAfterWrites(const std::string& reason) {
        if (_mClosing) return;
        _mCloseReason = reason;
        if (_mOutbox.empty()) StartClose();
    }

    // From the moment the server decides to close, the connection lasts at most the close bound: a
    // peer that never answers the close (or never reads) is torn down, so that a flood of refused
    // sockets holds neither memory nor the player's places for long.
    void ArmCloseDeadline() {
        if (_mDeadlineArmed) return;
        _mDeadlineArmed = true;
        _mCloseDeadline.expires_after(_mShared->closeWait);
        _mCloseDeadline.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            beast::error_code ignored;
            beast::get_lowest_layer(self->_mWs).socket().close(ignored);
        });
    }

    void StartClose() {
        _mClosing = true;
        ArmCloseDeadline();
        websocket::close_reason reason(websocket::close_code::policy_error, _mCloseReason);
        _mWs.async_close(reason, [self = shared_from_this()](beast::error_code) { self->Closed(); });
    }

    websocket::stream<beast::tcp_stream> _mWs;
    std::shared_ptr<const GameShared> _mShared;
    beast::flat_buffer _mBuffer;
    http::request_parser<http::empty_body> _mParser;
    std::int64_t _mUserId = 0;
    std::deque<std::string> _mOutbox;
    std::size_t _mQueuedBytes = 0;
    asio::steady_timer _mCloseDeadline{_mWs.get_executor()};
    std::string _mCloseReason;
    bool _mOpen = false;
    bool _mHoldsSlot = false;  // counted in the player's sockets
    bool _mClosing = false;
    bool _mFellBehind = false;
    bool _mDeadlineArmed = false;
};

}  // namespace

// The time is set and the list taken under one lock. A session that registered before is therefore
// closed here, and one that comes later is refused by Opened.
void SocketSwitch::Cut(int seconds) {
    std::vector<std::weak_ptr<GameConnection>> open;
    {
        std::lock_guard<std::mutex> guard(_mMutex);
        _mRefuseUntil = _mNow() + seconds;
        open.swap(_mOpen);
    }
    // Outside the lock: a close ends in the game's OnClose.
    for (auto& held : open)
        if (auto connection = held.lock()) connection->Close(kCut);
}

bool SocketSwitch::Refusing() {
    std::lock_guard<std::mutex> guard(_mMutex);
    return _mNow() < _mRefuseUntil;
}

std::int64_t SocketSwitch::Until() {
    std::lock_guard<std::mutex> guard(_mMutex);
    return _mRefuseUntil;
}

bool SocketSwitch::Opened(const std::shared_ptr<GameConnection>& connection) {
    std::lock_guard<std::mutex> guard(_mMutex);
    if (_mNow() < _mRefuseUntil) return false;
    // Ended sessions are cleared out at each opening, which keeps the list from growing with every
    // connection ever made.
    std::erase_if(_mOpen, [](const std::weak_ptr<GameConnection>& held) { return held.expired(); });
    _mOpen.push_back(connection);
    return true;
}

int StartGameListener(asio::io_context& io, int port, Game game, std::shared_ptr<GameHandler> handler,
                      TokenCheck check, TokenFarewell farewell, std::shared_ptr<SocketSwitch> cut,
                      std::chrono::milliseconds closeWait, LogSink log) {
    auto shared = std::make_shared<const GameShared>(GameShared{game, std::move(handler), std::move(check),
                                                                std::move(farewell), std::move(log),
                                                                std::move(cut), closeWait});
    return StartLoopbackAcceptor<GameSession>(io, port, std::move(shared));
}

}  // namespace devserver
