/*
 * Turns a finished design into two texts for use elsewhere, a parts list and a simulator deck.
 * Both functions read the resistances back from the design's texts through chosen_ohms and leave
 * out extras that are not fitted, so the two agree on what is on the board. Tolerances come from
 * the settings, while the switch codes come from the design's steps. Nothing is shared between
 * calls: each builds its text from its arguments alone, and settings and design must belong
 * together.
 */
#include "exports.h"

#include "design_file.h"

#include "calculation/evaluate.h"
#include "calculation/fixed_text.h"
#include "engine/search.h"
#include "engine/value_text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kavrel::core {

namespace {

// A field as RFC 4180 writes it: quoted where it holds a comma, a quote or a line break.
std::string csv_field(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        // A quote inside a quoted field is written twice: a"b becomes "a""b".
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

// Watts for people: four decimals at most, no zero after the last figure.
std::string watts(double w)
{
    std::string text = fixed_text(w, 4);
    // Zeros are stripped only after a decimal point, so a whole number such as 10 would keep its
    // own. 0.0700 becomes 0.07, and 2.0000 loses its point too and becomes 2.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// Entries 0 and 1 are R1 and R2, which count as fitted in any design. Later entries belong to the
// switches, two places down: entry 3 asks fitted[1].
bool fitted(const Design &d, std::size_t k) { return k < 2 || d.fitted[k - 2]; }

// Indexed by entry, with unfitted extras read as well, so callers check fitted() before they list
// or wire one.
std::array<double, entry_count> chosen_ohms(const Design &d)
{
    std::array<double, entry_count> out{};
    for (std::size_t k = 0; k < entry_count; ++k)
        out[k] = read_resistance(d.texts[k]);
    return out;
}

std::vector<SwitchCode> codes_of(const Design &d)
{
    std::vector<SwitchCode> out;
    for (const DesignedStep &step : d.steps)
        out.push_back(code_of(step.switches));
    return out;
}

std::string code_name(const Switches &switches)
{
    const std::string letters = switch_letters(switches);
    return letters.empty() ? "none" : letters;
}

}  // namespace

std::string bom_csv(const DesignSettings &settings, const Design &design)
{
    const auto ohms = chosen_ohms(design);
    const auto codes = codes_of(design);
    const Spread spread = design_spread(settings);
    const std::string series = settings.stock ? "stock" : std::string(series_name(settings.series));
    const std::string tolerance = settings.tolerance_pct > 0 ? shortest(settings.tolerance_pct) + '%' : "";
    std::string out = "Designator,Value,Quantity,Tolerance,Power,Series,Comment\r\n";
    std::array<bool, entry_count> listed{};
    for (std::size_t k = 0; k < entry_count; ++k) {
        if (listed[k] || !fitted(design, k))
            continue;
        std::string designators;
        int quantity = 0;
        double most = 0;
        for (std::size_t j = k; j < entry_count; ++j) {
            // Rows are grouped by the exact value read, not by the text, so two spellings of one
            // resistance share a row.
            if (!fitted(design, j) || ohms[j] != ohms[k])
                continue;
            listed[j] = true;
            designators += (quantity ? "," : "") + std::string(name_of(static_cast<Entry>(j)));
            ++quantity;
            // Resistors of equal value can burn different power, so the row gives the highest of
            // the group.
            most = std::max(most, most_power(ohms, codes, spread, j));
        }
        out += csv_field(designators) + ',' + csv_field(value_code(ohms[k]).value_or("")) + ',' +
               std::to_string(quantity) + ',' + tolerance + ',' +
               csv_field(shortest(settings.rating_w) + " W (at most " + watts(most) + " W)") + ',' +
               series + ',' + csv_field(design.texts[k] + " ohm") + "\r\n";
    }
    return out;
}

namespace {

// A number as the deck gives it: the shortest text that reads back as the same double, which
// ngspice reads as written (it never has one of ngspice's scale letters).
std::string n(double v) { return shortest(v); }

constexpr double closed_ohm = 1e-12;  // an ideal switch: nothing a divider notices
constexpr double open_ohm = 1e30;

// A figure nominal in the operating points and drawn in the boards (mc = 1).
std::string drawn(const std::string &nominal, const std::string &random)
{
    // With mc=0 the random term is multiplied by zero and the nominal is left; with mc=1 the
    // reverse.
    return "{(1-mc)*" + nominal + "+mc*" + random + '}';
}

}  // namespace

std::string spice_deck(const DesignSettings &settings, const Design &design)
{
    const bool normal = !settings.monte_carlo || settings.monte_carlo->distribution == Distribution::normal;
    const auto &b = settings.board;
    const double ron = b ? b->switch_ron : 0;
    const double tol = settings.tolerance_pct / 100;
    const auto &vref = settings.vref;
    const auto &iadj = settings.iadj_ua;
    const bool spread = tol > 0 || vref[0] != vref[2] || iadj[0] != iadj[1];

    // SPICE takes a deck's first line as its title, so this must stay ahead of everything else.
    std::string out = "Kavrel design: the regulator's divider as built\n";
    out += "* The design file's settings:\n";
    std::string settings_text = design_file_text(settings, nullptr);
    // Each line of the settings needs its own asterisk, or the simulator would read it as part of
    // the circuit.
    for (std::size_t at = 0; at < settings_text.size();) {
        const std::size_t end = settings_text.find('\n', at);
        out += "* " + settings_text.substr(at, end - at) + '\n';
        at = end == std::string::npos ? settings_text.size() : end + 1;
    }
    out += "* Chosen:";
    for (std::size_t k = 0; k < entry_count; ++k)
        out += ' ' + std::string(name_of(static_cast<Entry>(k))) + ' ' + (fitted(design, k) ? design.texts[k] : "not fitted");
    out += "\n.options reltol=1e-12\n.param mc=0\n";

    // The regulator: Vout - Vadj = Vref, below the input's highest less the dropout.
    const std::string vref_random = normal ? "agauss(" + n(vref[1]) + ',' + n((vref[2] - vref[0]) / 2) + ",3)"
                                           : "aunif(" + n((vref[0] + vref[2]) / 2) + ',' + n((vref[2] - vref[0]) / 2) + ')';
    // The normal draw puts half the reference's range at three sigma: 1.2, 1.25, 1.3 gives a
    // deviation of 0.05 at three sigma, about 0.0167 V for one.
    const std::string vref_text = drawn(n(vref[1]), vref_random);
    if (b && b->vin)
        out += "Breg out 0 V = min(V(adj) + " + vref_text + ", " + n((*b->vin)[1] - b->dropout_v) + ")\n";
    else
        out += "Breg out 0 V = V(adj) + " + vref_text + '\n';
    // Microamps to amps. The boards draw evenly between typical and maximum under either
    // distribution: 50 and 100 give 75 plus or minus 25 microamps.
    const double iadj_typ = iadj[0] / 1e6, iadj_max = iadj[1] / 1e6;
    out += "Iadj 0 adj DC " + drawn(n(iadj_typ), "aunif(" + n((iadj_typ + iadj_max) / 2) + ',' + n((iadj_max - iadj_typ) / 2) + ')') + '\n';

    const auto ohms = chosen_ohms(design);
    // The expression is written out anew for each resistor, so each gets its own draw. A 1%
    // tolerance gives 0.01 at three sigma, or as the limit of the even draw.
    const std::string factor = normal ? "(1+mc*agauss(0," + n(tol) + ",3))" : "(1+mc*aunif(0," + n(tol) + "))";
    auto resistor = [&](std::size_t k) { return "{" + n(ohms[k]) + '*' + factor + '}'; };
    out += "R1 out adj " + resistor(0) + "\nR2 adj 0 " + resistor(1) + '\n';
    for (std::size_t s = 0; s < switch_count; ++s) {
        const std::string letter(1, static_cast<char>('A' + s));
        // No RS element exists for this switch, so set_switches must skip it by the same test.
        if (!design.fitted[s]) {
            out += "* R" + letter + " not fitted: switch S" + letter + " stays open\n";
            continue;
        }
        // The extra runs from adj to a node of its own, and a second resistor from there to ground
        // plays the switch, open at first.
        out += 'R' + letter + " adj n" + letter + ' ' + resistor(s + 2) + '\n';
        out += "RS" + letter + " n" + letter + " 0 " + n(open_ohm) + '\n';
    }
    out += "Iload out 0 DC " + n(b ? b->load_ma / 1000 : 0.0) + '\n';

    const double closed = ron > 0 ? ron : closed_ohm;
    // An alter lasts into the next operating point, so both open and closed switches are set for
    // each code.
    auto set_switches = [&](const Switches &switches, const std::string &indent) {
        std::string text;
        for (std::size_t s = 0; s < switch_count; ++s) {
            if (design.fitted[s])
                text += indent + "alter RS" + std::string(1, static_cast<char>('A' + s)) + " = " +
                        n(switches[s] ? closed : open_ohm) + '\n';
        }
        return text;
    };
    // The analysis the batch run asks for; the control block below does the real work.
    out += ".op\n.control\nset numdgt=15\n";
    for (const DesignedStep &step : design.steps)
        out += set_switches(step.switches, "") + "op\necho code " + code_name(step.switches) + "\nprint v(out)\n";
    // Without any spread the drawn boards would all equal the nominal one, so the second part is
    // left out.
    if (spread) {
        const std::uint64_t boards =
            std::min<std::uint64_t>(settings.monte_carlo ? settings.monte_carlo->boards : 100, 1000);
        out += "* Boards drawn with the same tolerances (at most 1000: each re-reads the deck)\n";
        // The new mc takes effect when mc_source re-reads the deck, which also draws the first
        // board.
        out += "alterparam mc=1\nmc_source\nrepeat " + std::to_string(boards) + '\n';
        out += "  echo board\n";
        // Re-reading puts the switches back to open, so they are set again inside the loop.
        for (const DesignedStep &step : design.steps)
            out += set_switches(step.switches, "  ") + "  op\n  echo code " + code_name(step.switches) + "\n  print v(out)\n";
        // Draws the next board's values once all codes of this one are printed; within a board the
        // codes share one draw.
        out += "  mc_source\nend\n";
    }
    return out + ".endc\n.end\n";
}

}  // namespace kavrel::core
