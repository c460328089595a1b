#pragma once
// A decoded JSON object as the screens read it: every REST reply body and every socket payload.
// Keys keep their insertion order and output is compact.
#include <nlohmann/json.hpp>

using MessageDict = nlohmann::ordered_json;
