// A paged list reply of about 64 KB, parsed the way every success step reads a body and then read
// field by field with the lenient helpers.
#include <benchmark/benchmark.h>

#include "ListReply.h"
#include "core/MessageDictHelpers.h"
#include "core/NetCipher.h"

namespace {

// The loop parses the whole body again each time, then reads the rows; the body itself is built
// once, before timing starts.
void BM_ParseListReply(benchmark::State& state) {
    const std::string body = benchdata::ListReply(64 * 1024);
    // Something from every field read goes into this sum, so that the optimizer cannot drop the
    // reads.
    int64_t checksum = 0;
    for (auto _ : state) {
        MessageDict reply = Net::DecryptRespBodyIfNeeded(body);
        checksum += md::Int(reply, "code");
        checksum += md::Int(md::Object(reply, "page"), "num_pages");
        for (const MessageDict& row : md::Array(reply, "queryset")) {
            checksum += md::Int(row, "id");
            checksum += static_cast<int64_t>(md::Text(row, "period").size());
            checksum += md::Int(row, "category");
            // This field is text in the reply, as fee is, so the helpers meet numbers in both
            // forms.
            checksum += md::Int(row, "number");
            checksum += static_cast<int64_t>(md::Decimal(row, "amount"));
            checksum += static_cast<int64_t>(md::Decimal(row, "fee"));
            checksum += static_cast<int64_t>(md::Text(row, "status").size());
            checksum += md::Bool(row, "is_win");
            checksum += static_cast<int64_t>(md::Decimal(row, "profit"));
            // Raw stamps near 1.7e12 would push the sum towards overflow over many iterations; the
            // remainder adds at most 6.
            checksum += md::Int(row, "created_at") % 7;
            checksum += static_cast<int64_t>(md::Text(row, "remark").size());
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
    state.counters["reply_bytes"] = static_cast<double>(body.size());
}

BENCHMARK(BM_ParseListReply)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
