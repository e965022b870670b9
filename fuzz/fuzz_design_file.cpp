// The design file, read by kavrel-calc and the designer alike. Any bytes are either refused
// with a reason, or give a design that saves to a document which reads back to the same
// design and saves to the same bytes again: load, save, load is a fixed point. A design with
// entries saves with the results those entries give, worked out as on reading (design_with,
// never a search, which a fuzzer's inputs would make far too slow).

#include "report.h"

#include "designfile/design_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace kavrel;

// The document a design saves to, or nothing where its entries give no design.
std::optional<std::string> saved(const core::DesignDocument &doc)
{
    if (!doc.entries)
        return core::design_file_text(doc.settings, nullptr);
    const auto outcome = core::design_with(core::design_request(doc.settings), *doc.entries);
    const auto *design = std::get_if<core::Design>(&outcome);
    if (design == nullptr)
        return std::nullopt;
    return core::design_file_text(doc.settings, design);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const auto loaded = core::read_design_file(input);
    if (const auto *error = std::get_if<core::DocumentError>(&loaded)) {
        if (error->message.empty())
            fuzz::fail("refused without a reason", input);
        return 0;
    }
    const auto &doc = std::get<core::DesignDocument>(loaded);
    const auto text = saved(doc);
    if (!text)
        fuzz::fail("read a design whose entries make no design", input);

    const auto again = core::read_design_file(*text);
    if (const auto *error = std::get_if<core::DocumentError>(&again))
        fuzz::fail("its saved document is refused: " + error->message + "\n  saved: " + *text, input);
    const auto &doc_again = std::get<core::DesignDocument>(again);
    if (!(doc_again == doc))
        fuzz::fail("its saved document reads as another design\n  saved: " + *text, input);
    const auto text_again = saved(doc_again);
    if (text_again != text)
        fuzz::fail("saved twice, it gives other bytes\n  first: " + *text +
                       "\n  second: " + text_again.value_or("(no design)"),
                   input);
    return 0;
}
