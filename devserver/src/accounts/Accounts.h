#pragma once
#include "http/Api.h"

namespace devserver {

// Registration, login, password reset, sessions, profile and the lobby's notice, gift event and
// nickname: everything under /user/ that is not money.
void AddAccountRoutes(Router& router);

// One-time codes: one live code per mobile number, replaced by the next one sent a minute or more
// later; it lasts five minutes and five wrong tries void it. Wrong tries also count per mobile
// number over an hour, across codes, and too many lock the number's codes for the rest of it.
inline constexpr std::int64_t kCodeLifetimeSeconds = 300;
inline constexpr std::int64_t kCodeResendSeconds = 60;
inline constexpr int kCodeTries = 5;
void SendCode(Services& services, const std::string& mobile);
// Uses up the code when it matches; otherwise refuses with the reason (and counts the try). Must
// run outside a transaction, so that a wrong try is counted even though the request is refused.
void UseCode(Services& services, const std::string& mobile, const std::string& code);

std::string MobileOf(Database& db, std::int64_t userId);

}  // namespace devserver
