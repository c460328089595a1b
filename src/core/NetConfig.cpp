#include "core/NetConfig.h"

#include <stdexcept>

#ifndef NET_PROD_HOST
#define NET_PROD_HOST "api.example.com"
#endif
#ifndef NET_AES_ENCRYPT
#define NET_AES_ENCRYPT false
#endif
#ifndef NET_LANGUAGE
#define NET_LANGUAGE "English"
#endif

namespace Net {

// Definitions in the order of the configuration's static initialisation: one translation unit, so C++
// initialises them top to bottom.
namespace {
bool _devMode = false;
}
std::string _currentLanguage = NET_LANGUAGE;
namespace {
const std::map<std::string, std::string> _mMoneySymbolDict{{"English", "₹ "}, {"Portuguese", "R$ "}};
const std::map<std::string, std::string> _mMobileAreaCodeDict{{"English", "+91"}, {"Portuguese", "+55"}};
const std::string kProdHost = NET_PROD_HOST;
}  // namespace
std::string _websocketProtocal = "wss";
std::string Currency = _mMoneySymbolDict.at(_currentLanguage);
std::string MobileAreaCode = _mMobileAreaCodeDict.at(_currentLanguage);
std::string saasId = "1";

const std::string _mDevBasePath = "http://127.0.0.1:8000";
const std::string _mDevWebSocketPath = "ws://127.0.0.1:10090";
const std::string _mDevViduVoWebSocketPath = "ws://127.0.0.1:10091";
const std::string _mDevZaruzUdoWebSocketPath = "ws://127.0.0.1:10092";
const std::string _mDevDodivuZezWebSocketPath = "ws://127.0.0.1:10093";
const std::string _mDevAviatorWebSocketPath = "ws://127.0.0.1:10094";

std::string mProdBasePath = "https://" + kProdHost;
std::string mProdWebSocketPath = _websocketProtocal + "://" + kProdHost + "/websocket";
std::string mProdViduVoWebSocketPath = _websocketProtocal + "://" + kProdHost + "/viduvo_ws";
std::string mProdLucketHitWebSocketPath = _websocketProtocal + "://" + kProdHost + "/zaruzudo_ws";
std::string mProdDodivuZezWebSocketPath = _websocketProtocal + "://" + kProdHost + "/dodivuzez_ws";
std::string mProdAviatorWebSocketPath = _websocketProtocal + "://" + kProdHost + "/aviator_ws";

bool mIsAesEncrypt = NET_AES_ENCRYPT;

std::string MBasePath = _devMode ? _mDevBasePath : mProdBasePath;
std::string MWebSocketPath = _devMode ? _mDevWebSocketPath : mProdWebSocketPath;
std::string MViduVoWebSocketPath = _devMode ? _mDevViduVoWebSocketPath : mProdViduVoWebSocketPath;
std::string MZaruzUdoWebSocketPath = _devMode ? _mDevZaruzUdoWebSocketPath : mProdLucketHitWebSocketPath;
std::string MDodivuZezWebSocketPath = _devMode ? _mDevDodivuZezWebSocketPath : mProdDodivuZezWebSocketPath;
std::string MAviatorWebSocketPath = _devMode ? _mDevAviatorWebSocketPath : mProdAviatorWebSocketPath;

bool DevMode() {
    return _devMode;
}

void SetDevMode(bool on) {
    _devMode = on;
    MBasePath = on ? _mDevBasePath : mProdBasePath;
    MWebSocketPath = on ? _mDevWebSocketPath : mProdWebSocketPath;
    MViduVoWebSocketPath = on ? _mDevViduVoWebSocketPath : mProdViduVoWebSocketPath;
    MZaruzUdoWebSocketPath = on ? _mDevZaruzUdoWebSocketPath : mProdLucketHitWebSocketPath;
    MDodivuZezWebSocketPath = on ? _mDevDodivuZezWebSocketPath : mProdDodivuZezWebSocketPath;
    MAviatorWebSocketPath = on ? _mDevAviatorWebSocketPath : mProdAviatorWebSocketPath;
}

void SetLanguage(const std::string& language) {
    auto money = _mMoneySymbolDict.find(language);
    auto area = _mMobileAreaCodeDict.find(language);
    if (money == _mMoneySymbolDict.end() || area == _mMobileAreaCodeDict.end())
        throw std::invalid_argument("Net::SetLanguage: unknown language \"" + language +
                                    "\" (expected \"English\" or \"Portuguese\")");
    _currentLanguage = language;
    Currency = money->second;
    MobileAreaCode = area->second;
}

const std::string& ProdHost() {
    return kProdHost;
}

}  // namespace Net
