#pragma once
// Every key the client keeps in the settings store. Kind in brackets: [text], [int], [decimal].
#include <array>

#include "core/protocol/GameCatalog.h"

namespace Keys {

// The session: written together by Utils::CacheUserInfo, removed together by Utils::ClearUserCache.
inline constexpr const char* UserToken = "user.token";        // [text] login token; non-empty means a session
inline constexpr const char* UserNickName = "user.nickName";  // [text]
inline constexpr const char* UserImgUrl = "user.imgUrl";      // [text] avatar number; sprite "avatar" + it
inline constexpr const char* UserBalance = "user.balance";    // [text] the server's number as text
inline constexpr const char* UserIsSimu = "user.isSimu";      // [text]
inline constexpr const char* UserPhone = "user.phone";        // [text]
inline constexpr const char* UserInviteCode = "user.inviteCode";  // [text]
inline constexpr const char* UserFatherId = "user.fatherId";      // [text]
inline constexpr const char* UserSaasId = "user.saasId";          // [text]
inline constexpr const char* UserId = "user.id";                  // [text]

inline constexpr std::array<const char*, 10> UserKeys{UserToken,  UserNickName, UserImgUrl,     UserBalance,
                                                      UserIsSimu, UserPhone,    UserInviteCode, UserFatherId,
                                                      UserSaasId, UserId};

// Outlive a logout.
inline constexpr const char* DeviceId = "device_id";  // [text] issued by the server; never cleared
inline constexpr const char* Setup = "setup";  // [text] "completed" once first-start defaults are written
inline constexpr const char* BgmVolume = "bgmVolume";   // [decimal] 0..1
inline constexpr const char* SfxVolume = "sfxVolume";   // [decimal] 0..1
inline constexpr const char* AppDomain = "app.domain";  // [text] public web domain; empty: the REST origin
inline constexpr const char* AppDownloadUrl = "app.downloadurl";            // [text]
inline constexpr const char* AppEventGiftEnable = "app.event_gift_enable";  // [text] "YES" or "NO"
inline constexpr const char* AppAlwaysUseHttps = "app.always_use_https";    // [text] "YES" or "NO"
inline constexpr const char* AppViduVoEnable =
    protocol::GameRow(protocol::GameId::ViduVo).flagKey.data();  // [int] 1 or 0
inline constexpr const char* AppZaruzUdoFeature =
    protocol::GameRow(protocol::GameId::ZaruzUdo).flagKey.data();  // [int] 1 or 0
inline constexpr const char* AppDodivuZezFeature =
    protocol::GameRow(protocol::GameId::DodivuZez).flagKey.data();  // [int] 1 or 0
inline constexpr const char* AppAviatorFeature =
    protocol::GameRow(protocol::GameId::Aviator).flagKey.data();                     // [int] 1 or 0
inline constexpr const char* AppNotice = "app.notice";                               // [text]
inline constexpr const char* AppNoticeChangedTs = "app.notice.changed_ts";           // [text]
inline constexpr const char* EventGiftExplain = "eventgift.explain";                 // [text] English only
inline constexpr const char* ContactWhatsappUrl = "contact.whatsappurl";             // [text]
inline constexpr const char* ContactLiveChatUrl = "contact.livechaturl";             // [text] preferred
inline constexpr const char* RechargeName = "recharge.name";                         // [text]
inline constexpr const char* RechargePhone = "recharge.phone";                       // [text]
inline constexpr const char* RechargeEmail = "recharge.email";                       // [text]
inline constexpr const char* RechargeUpiAccount = "recharge.upiAccount";             // [text]
inline constexpr const char* ZazIzTabIndex = "zaziz.tabIndex";                       // [int] from 0
inline constexpr const char* ViduVoJoinLevelConfigId = "viduvo.join.levelConfigId";  // [text]
inline constexpr const char* ViduVoJoinLevelJoinAmount = "viduvo.join.levelJoinAmount";  // [text]
inline constexpr const char* ViduVoJoinLevelPlayersType =
    "viduvo.join.levelPlayersType";                                               // [text] "TWP" or "FP"
inline constexpr const char* AviatorClientSeedType = "aviator.client_seed_type";  // [int] 0 random, 1 fixed
inline constexpr const char* AviatorFixedSeed = "aviator.fixed_seed";             // [text] 20 characters

// The text of a "YES" or "NO" setting.
inline const char* YesNo(bool on) {
    return on ? "YES" : "NO";
}

}  // namespace Keys
