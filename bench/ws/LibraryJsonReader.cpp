#include "LibraryJsonReader.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "core/protocol/JsonReader.h"

namespace wsbench {

namespace {

using Json = nlohmann::ordered_json;
namespace dom = simdjson::dom;

// As in the reader: past this many keys an object finds duplicates through an index.
constexpr std::size_t kLinearKeySearch = 16;

Json Build(dom::element e);

Json BuildObject(dom::object object) {
    Json out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    members.reserve(object.size());
    auto member_at = [&](std::size_t i) -> auto& {
        return members.begin()[static_cast<std::ptrdiff_t>(i)];
    };
    std::unordered_map<std::string, std::size_t> index;  // owns its keys: members move as they grow
    for (dom::key_value_pair member : object) {
        std::string_view key = member.key;
        Json value = Build(member.value);
        // Duplicates keep their first place and take the last value.
        std::size_t at = members.size();
        if (members.size() <= kLinearKeySearch) {
            for (std::size_t i = 0; i < members.size(); ++i)
                if (member_at(i).first == key) at = i;
        } else {
            if (index.empty())
                for (std::size_t i = 0; i < members.size(); ++i) index.emplace(member_at(i).first, i);
            if (auto it = index.find(std::string(key)); it != index.end()) at = it->second;
        }
        if (at < members.size()) {
            member_at(at).second = std::move(value);
        } else {
            members.emplace_back(std::string(key), std::move(value));
            if (!index.empty()) index.emplace(members.back().first, at);
        }
    }
    return out;
}

Json Build(dom::element e) {
    switch (e.type()) {
        case dom::element_type::OBJECT:
            return BuildObject(dom::object(e));
        case dom::element_type::ARRAY: {
            Json out = Json::array();
            auto& items = out.get_ref<Json::array_t&>();
            dom::array array(e);
            items.reserve(array.size());
            for (dom::element item : array) items.push_back(Build(item));
            return out;
        }
        case dom::element_type::STRING:
            return Json(std::string(std::string_view(e)));
        case dom::element_type::INT64: {
            // Non-negative integers are unsigned, as the library's parser has them.
            std::int64_t v = int64_t(e);
            return v < 0 ? Json(v) : Json(static_cast<std::uint64_t>(v));
        }
        case dom::element_type::UINT64:
            return Json(uint64_t(e));
        case dom::element_type::DOUBLE:
            return Json(double(e));
        case dom::element_type::BOOL:
            return Json(bool(e));
        case dom::element_type::NULL_VALUE:
            return Json(nullptr);
    }
    return Json();
}

}  // namespace

Json ReadJsonWithLibrary(std::string_view text, int maxDepth) {
    // A parser keeps its buffers between documents: made once per thread, as the router would.
    thread_local dom::parser parser;
    thread_local std::size_t depth = 0;
    // The library counts the document itself as a level: one more lets the same nesting through.
    const auto wanted = static_cast<std::size_t>(maxDepth) + 1;
    if (depth != wanted) {
        if (parser.allocate(std::max<std::size_t>(parser.capacity(), 4096), wanted)) throw std::bad_alloc();
        depth = wanted;
    }
    // The library stops at the end of the text it is given: a NUL inside would end nothing, but
    // it is refused all the same, as the reader does outside strings (and JSON does inside them).
    if (std::memchr(text.data(), 0, text.size()))
        throw protocol::JsonSyntaxError("not JSON text: a NUL byte");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    dom::element root;
    auto error = parser.parse(text.data(), text.size()).get(root);
    if (error == simdjson::DEPTH_ERROR)
        throw protocol::JsonTooDeepError("JSON nested deeper than " + std::to_string(maxDepth));
    if (error)
        throw protocol::JsonSyntaxError(std::string("not JSON text: ") + simdjson::error_message(error));
    return Build(root);
}

}  // namespace wsbench
