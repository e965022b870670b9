// The design file's JSON reader on the hardest documents of the largest size a design file may
// have: many keys in one object (read, and refused for a key written twice at the very end),
// many keys that the standard library's string hash gives one value, many keys alike in their
// first bytes, many small objects, nesting as deep as allowed (and once too deep), one long string of
// plain and of escaped text, one long number. Each is read the way the designer and
// kavrel-calc read a file (goal: under 20 ms), next to the time to merely look at each of
// its bytes once, measured in the same run, so a reader that stops being linear shows as a
// ratio that grows with the size.

#include "designfile/design_file.h"
#include "designfile/json.h"
#include "median_reporter.h"
#include "tests/core/colliding_keys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using kavrel::core::design_file_max_bytes;
namespace json = kavrel::core::json;

constexpr double goal_ms = 20;

// Repeats piece between head and tail for as long as the whole stays within the limit.
std::string filled(std::string head, const std::function<std::string(std::size_t)> &piece,
                   const std::string &tail)
{
    std::string text = std::move(head);
    for (std::size_t k = 0;; ++k) {
        std::string next = k ? "," : "";
        next += piece(k);
        if (text.size() + next.size() + tail.size() > design_file_max_bytes)
            break;
        text += next;
    }
    return text + tail;
}

std::string many_keys()
{
    return filled("{", [](std::size_t k) { return "\"k" + std::to_string(k) + "\":0"; }, "}");
}

// Keys alike in their first bytes, so that telling two apart means reading their texts.
std::string shared_prefix_keys()
{
    return filled("{", [](std::size_t k) { return "\"kavrel-design-key-" + std::to_string(k) + "\":0"; }, "}");
}

std::string many_keys_last_twice()
{
    std::string text = many_keys();
    text.resize(text.size() - 1);
    text.resize(text.rfind(','));
    return text + ",\"k0\":1}";
}

// Keys the standard library's std::hash of a string gives one value (colliding_keys.h).
struct CollidingKeys {
    std::string text;
    std::size_t keys = 0;
    std::size_t colliding = 0;  // of keys, how many share the first one's std::hash
};

CollidingKeys colliding_document()
{
    CollidingKeys out;
    out.text = "{";
    std::size_t first_hash = 0;
    kavrel::testing::colliding_keys([&](std::string key) {
        const std::string member = (out.keys ? ",\"" : "\"") + key + "\":0";
        if (out.text.size() + member.size() + 1 > design_file_max_bytes)
            return false;
        out.text += member;
        const std::size_t hash = std::hash<std::string_view>{}(key);
        if (out.keys++ == 0)
            first_hash = hash;
        out.colliding += hash == first_hash;
        return true;
    });
    out.text += '}';
    return out;
}

const CollidingKeys &colliding()
{
    static const CollidingKeys keys = colliding_document();
    return keys;
}

std::string small_objects()
{
    return filled("[", [](std::size_t) { return std::string("{\"a\":0,\"b\":[1],\"c\":{}}"); }, "]");
}

std::string nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

std::string deep_nesting()
{
    return filled("[", [](std::size_t) { return nested(json::max_depth - 1); }, "]");
}

std::string too_deep_at_end()
{
    std::string text = deep_nesting();
    text.resize(text.size() - 1);
    text.resize(text.rfind(','));
    return text + "," + nested(json::max_depth) + "]";
}

std::string long_string(const std::string &unit)
{
    std::string text = "[\"";
    while (text.size() + unit.size() + 2 <= design_file_max_bytes)
        text += unit;
    return text + "\"]";
}

std::string long_number()
{
    std::string text = "[1.";
    text.append(design_file_max_bytes - text.size() - 3, '3');
    return text + "e2]";
}

struct Shape {
    const char *name;
    std::string text;
};

const std::vector<Shape> &shapes()
{
    static const std::vector<Shape> all{
        {"many_keys", many_keys()},
        {"many_keys_last_twice", many_keys_last_twice()},
        {"colliding_keys", colliding().text},
        {"shared_prefix_keys", shared_prefix_keys()},
        {"small_objects", small_objects()},
        {"deep_nesting", deep_nesting()},
        {"too_deep_at_end", too_deep_at_end()},
        {"long_plain_string", long_string("abcdefgh")},
        {"long_escaped_string", long_string("\\u00e9\\n\xc3\xa9\\\"")},
        {"long_number", long_number()},
    };
    return all;
}

// The floor: every byte looked at once, as any reader must.
void scan_bytes(benchmark::State &state, const std::string *text)
{
    for (auto _ : state) {
        std::size_t structural = 0;
        for (const char c : *text)
            structural += c == '"' || c == ',' || c == ':' || c == '{' || c == '[';
        benchmark::DoNotOptimize(structural);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text->size()));
}

// As a file is opened: the whole design file reader, which parses first and refuses the
// document for its JSON or for not being a design.
void read_design(benchmark::State &state, const std::string *text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kavrel::core::read_design_file(*text));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text->size()));
}

class RatioReporter : public kavrel::bench::MedianReporter {
public:
    void summarise() const override
    {
        std::printf("\ncolliding_keys: %zu keys, %zu of them with the first one's std::hash\n", colliding().keys,
                    colliding().colliding);
        bool any = false;
        for (const Shape &shape : shapes()) {
            const double read_ns = median_of(std::string("read/") + shape.name);
            const double scan_ns = median_of(std::string("scan/") + shape.name);
            if (read_ns < 0 || scan_ns < 0)
                continue;
            if (!any)
                std::printf("\nDocuments of up to %zu bytes, read as a design file (goal < %.0f ms):\n",
                            design_file_max_bytes, goal_ms);
            any = true;
            const double ms = read_ns / 1e6;
            std::printf("  %-22s %7.3f ms, %8.1fx the scan of its bytes (%.3f ms) %s\n", shape.name, ms,
                        read_ns / scan_ns, scan_ns / 1e6, ms < goal_ms ? "met" : "MISSED");
        }
    }

private:
    void annotate(const std::string &name, double ns, Run &run) override
    {
        if (name.rfind("read/", 0) == 0) {
            const double floor = median_of("scan/" + name.substr(5));
            if (floor > 0)
                run.counters["x_scan"] = benchmark::Counter(ns / floor);
        }
    }
};

}  // namespace

int main(int argc, char **argv)
{
    constexpr int repetitions = 5;
    for (const Shape &shape : shapes()) {
        for (const auto &[kind, run] : {std::pair{"scan/", &scan_bytes}, std::pair{"read/", &read_design}}) {
            benchmark::RegisterBenchmark((kind + std::string(shape.name)).c_str(), run, &shape.text)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(repetitions)
                ->ReportAggregatesOnly(true);
        }
    }
    RatioReporter reporter;
    return kavrel::bench::run_benchmarks(argc, argv, reporter);
}
