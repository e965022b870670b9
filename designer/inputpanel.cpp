/*
 * Builds a form from the table of settings and converts between its controls and a
 * core::DesignSettings. The constructor makes the controls row by row, fills them through
 * setSettings() and notes the search limits' texts as defaults. settings() goes the other way and
 * stops at the first input it refuses, returning that widget with a message. What the user edits
 * is announced by changed(). Some facts that no control shows, such as the series behind a stock
 * list, are kept in members by setSettings() for settings() to give back.
 */
#include "inputpanel.h"

#include "calculation/fixed_text.h"
#include "engine/input_file.h"
#include "calculation/read_resistance.h"
#include "engine/value_text.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace kavrel::designer {

// Returns a message on failure and nothing on success. out should come in empty: what it already
// holds counts in the test for duplicates and would hide an empty text. After a failure it may
// still hold the pairs read before the bad one.
std::optional<QString> read_codes(const QString &text, std::vector<std::pair<core::SwitchCode, double>> &out)
{
    const QString wrong = QObject::tr("Targets for any codes are CODE=V pairs separated by commas, "
                                      "the switches in order: A=12, AB=9, C=5.");
    // Empty pieces are dropped, so "A=12,,AB=9," reads as two pairs. A text with no pair at all is
    // caught after the loop.
    for (const QString &pair : text.split(',', Qt::SkipEmptyParts)) {
        const auto parts = pair.split('=');
        if (parts.size() != 2)
            return wrong;
        const auto code = core::code_of_letters(parts[0].trimmed().toStdString());
        const auto v = read_number(parts[1]);
        if (!code || !v)
            return wrong;
        for (const auto &[seen, volts] : out) {
            if (seen == *code)
                return QObject::tr("The code %1 is targeted twice.").arg(parts[0].trimmed());
        }
        out.emplace_back(*code, *v);
    }
    if (out.empty())
        return wrong;
    return std::nullopt;
}

// Accepts plain digits only, with least and most themselves allowed. from_chars takes no sign for
// an unsigned type and reports a number beyond 64 bits as an error; comparing end with the end of
// the text refuses leftovers, as in "12x" or "1e3".
std::optional<std::uint64_t> read_whole(const QString &text, std::uint64_t least, std::uint64_t most)
{
    const QByteArray digits = text.trimmed().toLatin1();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    if (digits.isEmpty() || error != std::errc{} || end != digits.constData() + digits.size() || value < least ||
        value > most)
        return std::nullopt;
    return value;
}

std::optional<double> read_number(const QString &text)
{
    // The number as kavrel-calc's options read it, so a long text gives the window's value and
    // the same design in both programs.
    const QByteArray bytes = text.trimmed().toLatin1();
    // The view does not own its characters, so bytes has to be a named array that lives through
    // the call.
    return core::read_plain_number(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void InputPanel::loadStock()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Stock values"), QString(),
                                                      tr("Stock lists (*.txt *.csv);;All files (*)"));
    // A cancelled dialog gives an empty path, which is no error.
    if (path.isEmpty())
        return;
    if (const auto problem = loadStockFile(path))
        QMessageBox::warning(this, tr("Cannot read the stock list"), *problem);
}

// Replaces the whole stock list with the file's values. The file is read and checked before the
// list is touched, so a refused file leaves the old values standing; the caller gets the message
// and decides how to show it.
std::optional<QString> InputPanel::loadStockFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const auto file = core::read_input_file(QFile::encodeName(path).toStdString(), core::stock_file_max_bytes);
    if (const auto *refused = std::get_if<core::FileRefusal>(&file))
        return tr("%1: %2.").arg(name, QString::fromStdString(refused->reason));
    const auto read = core::read_stock(std::get<std::string>(file));
    if (const auto *bad = std::get_if<core::BadStockLine>(&read)) {
        // A file without values has no line to point at, hence a message of its own.
        return bad->fault == core::StockFault::empty
                   ? tr("%1 holds no value.").arg(name)
                   : tr("%1, line %2: \"%3\" is not a value from 1 to 100000 ohm "
                        "(written as 4700, 4k7, 4.7k or 2R2).")
                         .arg(name)
                         .arg(bad->line)
                         .arg(QString::fromStdString(bad->text));
    }
    QStringList texts;
    for (const core::Value &v : std::get<core::Values>(read))
        texts << QString::fromStdString(v.text);
    stock_->setText(texts.join(QStringLiteral(", ")));
    emit changed();
    return std::nullopt;
}

QLineEdit *InputPanel::field(const QString &accessible_name, const QString &tip)
{
    auto *edit = new QLineEdit;
    edit->setAccessibleName(accessible_name);
    edit->setToolTip(tip);
    // textEdited comes from the user's typing and not from setText(), so filling the panel from a
    // design does not announce a change.
    connect(edit, &QLineEdit::textEdited, this, &InputPanel::changed);
    return edit;
}

namespace {

using core::Setting;
using core::SettingKind;

// The item data of the choices the table does not have: targets for any codes beside the step
// modes, the stock list beside the series, R1 given as a resistance beside auto and search.
constexpr int any_codes = -1;
// The same number as any_codes, but the two sit in different boxes. Each of these values must
// differ from those the table gives the same box, or findData() could find the wrong item.
constexpr int stock_item = -1;
constexpr int fixed_r1 = 0;

// Each field's access key, a letter of its label. It belongs to the window's layout, where two
// keys must differ, not to the setting. With every group open: none is the letter of what acts
// (menus F, E, D, H; tabs P, L, Y; check boxes C, W, X; buttons G, I; the Boards tick B), and
// none is twice in one group; fields of different groups may share one, Alt then going to each.
constexpr std::pair<std::string_view, char> access_keys[] = {
    {"vout", 'N'},       {"steps", 't'},      {"mode", 'a'},        {"series", 'S'},
    {"r1", '1'},         {"min_load_ma", 'M'}, {"search", 'x'},      {"stock", 'k'},
    {"tolerance_pct", 'o'}, {"vref", 'V'},    {"iadj_ua", 'j'},     {"rating_w", 'R'},
    {"switch_ron", 'S'}, {"vin", 'V'},        {"load_ma", 'o'},     {"dropout_v", 'r'},
    {"theta_ja", 'a'},   {"ta_c", 'm'},       {"tj_max_c", 'J'},    {"vdiff_max_v", 'u'},
    {"tempco_ppm", 'K'}, {"temp", 't'},       {"boards", 'o'},      {"seed", 'S'},
    {"distribution", 't'}, {"band_pct", 'n'},
};

QString qs(std::string_view text)
{
    // The length goes along because a string_view need not end in a zero.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Tolerance (%)", "Vref minimum (V)": what a screen reader says for one number.
QString accessible_name(const Setting &row, std::size_t part)
{
    QString name = qs(row.label);
    if (row.kind == SettingKind::numbers)
        name += ' ' + qs(row.parts[part]);
    return row.unit.empty() ? name : name + " (" + qs(row.unit) + ')';
}

// "T&olerance (%):", "&Vref min : typ : max (V):"
QString form_label(const Setting &row)
{
    QString text = qs(row.label);
    if (row.kind == SettingKind::numbers) {
        QStringList parts;
        // Cuts "minimum" to "min"; a name shorter than three letters stays whole.
        for (std::size_t k = 0; k < row.count(); ++k)
            parts << qs(row.parts[k].substr(0, 3));
        text += ' ' + parts.join(QStringLiteral(" : "));
    }
    if (!row.unit.empty())
        text += " (" + qs(row.unit) + ')';
    for (const auto &[key, letter] : access_keys) {
        // The search minds case and takes the first match: 'o' in "Tolerance (%)" is at 1, giving
        // "T&olerance (%)". Parts and unit are in the text by now and are searched too. Where the
        // letter does not occur, the label simply has no access key, so a changed label needs a
        // look at the table above.
        const qsizetype at = key == row.key ? text.indexOf(QChar(letter)) : -1;
        if (at >= 0) {
            text.insert(at, '&');
            break;
        }
    }
    return text + ':';
}

// "a percentage from 0 to below 100 %", "minimum, typical, maximum, each a voltage from 0.1 to
// 10 V, in that order", with ", or none" where the setting may be left empty.
QString need_text(const Setting &row)
{
    QString text;
    if (row.kind == SettingKind::numbers) {
        QStringList parts;
        for (std::size_t k = 0; k < row.count(); ++k)
            parts << qs(row.parts[k]);
        text = parts.join(QStringLiteral(", ")) + QStringLiteral(", each ");
    }
    text += qs(row.what) + ' ' + QString::fromStdString(row.range_text());
    if (row.kind == SettingKind::numbers)
        text += QStringLiteral(", in that order");
    return row.optional ? text + QStringLiteral(", or none") : text;
}

// A resistance as people write it (4k7, 2R2, 220), as kavrel-calc's --r1 reads it.
std::optional<double> read_ohm(const QString &text)
{
    return core::read_value(text.trimmed().toStdString());
}

QString text_of(double v)
{
    return QString::fromStdString(core::shortest(v));
}

QComboBox *choice_box(const Setting &row)
{
    auto *box = new QComboBox;
    // Each item carries the table's value as its data. Callers may therefore append items of their
    // own, and selecting goes by data rather than by position.
    for (const core::Choice &c : row.choices)
        box->addItem(qs(c.label), c.value);
    box->setAccessibleName(qs(row.label));
    box->setToolTip(qs(row.tip));
    return box;
}

void select_data(QComboBox *box, int value)
{
    // findData() gives -1 for a value the box does not have; the first item is then chosen instead
    // of none.
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

}  // namespace

// Compares texts, not numbers: "60.0" typed over a default of "60" counts as used. Both lists come
// from findChildren() on the same group, so their entries line up.
bool InputPanel::searchLimitsUsed() const
{
    QStringList now;
    for (const QLineEdit *edit : search_group_->findChildren<QLineEdit *>())
        now << edit->text();
    return now != limit_defaults_;
}

// Finds only fields made for rows of the number, numbers and whole kinds. Steps, R1, stock, locks
// and preferred values have members of their own and give null here, as does a part beyond the
// row's last. The section is not compared, so the first row with the key wins.
QLineEdit *InputPanel::settingField(std::string_view key, std::size_t part) const
{
    for (const SettingFields &f : setting_fields_) {
        if (f.setting->key == key && part < f.edits.size())
            return f.edits[part];
    }
    return nullptr;
}

// The order of the steps matters. The loop makes the controls, the connections after it use the
// pointers the loop has set, setSettings() then fills in the defaults, and only after that can the
// default limits be read back. The table must therefore hold the rows for mode, series, r1,
// search, distribution and stock.
InputPanel::InputPanel(QWidget *parent) : QWidget(parent)
{
    auto *targets = new QGroupBox(tr("Targets"));
    auto *values = new QGroupBox(tr("Values"));
    auto *spread = new QGroupBox(tr("Spread"));
    // The search's own limits, apart from the values: most designs leave them as they are.
    search_group_ = new QGroupBox(tr("Search limits"));
    auto *limits = new QFormLayout(search_group_);
    auto *board = board_group_ = new QGroupBox(tr("Board"));
    boards_group_ = new QGroupBox(tr("Draw &boards (Monte Carlo)"));
    boards_group_->setCheckable(true);
    // Set before the connection below, so it raises no changed().
    boards_group_->setChecked(false);
    connect(boards_group_, &QGroupBox::toggled, this, &InputPanel::changed);
    auto *t = new QFormLayout(targets);
    auto *v = new QFormLayout(values);
    auto *s = new QFormLayout(spread);
    auto *b = new QFormLayout(board);
    auto *m = new QFormLayout(boards_group_);

    // The design's own section is two boxes: its targets, then the values to choose from.
    QFormLayout *design_form = t;
    for (const Setting &row : core::settings_table()) {
        // The place of a row in the table decides its box: design rows before "series" go to
        // Targets, "series" and those after it to Values, apart from the limits picked out below.
        if (row.key == "series")
            design_form = v;
        static constexpr std::string_view limit_keys[] = {"max_divider_ma", "r1_range", "lock", "max_distinct",
                                                           "prefer", "time_limit_s", "alternatives"};
        // The section is tested as well, so that a row of another section with the same key is not
        // caught. The line edits that land in this group are the ones searchLimitsUsed() watches.
        const bool limit = row.section == core::Section::design &&
                           std::find(std::begin(limit_keys), std::end(limit_keys), row.key) != std::end(limit_keys);
        // The last arm takes every section not named before it, so a section added to the table
        // would land among the boards unless it gets an arm here.
        QFormLayout *form = limit                                  ? limits
                            : row.section == core::Section::design ? design_form
                            : row.section == core::Section::spread ? s
                            : row.section == core::Section::board  ? b
                                                                   : m;
        switch (row.kind) {
        case SettingKind::number:
        case SettingKind::numbers:
        case SettingKind::whole: {
            const QString tip = qs(row.tip) + QStringLiteral(": ") + need_text(row);
            // Keeps a pointer to the table's row for settings() and setSettings(), so the table
            // must outlive the panel.
            SettingFields f{&row, {}};
            for (std::size_t k = 0; k < row.count(); ++k)
                f.edits.push_back(field(accessible_name(row, k), tip));
            setting_fields_.push_back(f);
            // A row of several parts puts its fields side by side in one widget, as a form row
            // takes a single one.
            if (f.edits.size() == 1) {
                form->addRow(form_label(row), f.edits[0]);
            } else {
                auto *box = new QWidget;
                auto *layout = new QHBoxLayout(box);
                layout->setContentsMargins(0, 0, 0, 0);
                for (QLineEdit *edit : f.edits)
                    layout->addWidget(edit);
                form->addRow(form_label(row), box);
            }
            break;
        }
        case SettingKind::voltages:
            steps_ = field(accessible_name(row, 0), qs(row.tip));
            steps_->setPlaceholderText(tr("for example 12, 9, 5, 3.3"));
            form->addRow(form_label(row), steps_);
            break;
        case SettingKind::choice:
            if (row.key == "mode") {
                mode_ = choice_box(row);
                mode_->addItem(tr("Any codes (A=12, AB=9, ...)"), any_codes);
                form->addRow(form_label(row), mode_);
            } else if (row.key == "series") {
                series_ = choice_box(row);
                series_->addItem(tr("Stock"), stock_item);
                form->addRow(form_label(row), series_);
            } else {
                // Any other choice row ends here. A further one in the table would replace
                // distribution_ and needs a branch of its own.
                distribution_ = choice_box(row);
                form->addRow(form_label(row), distribution_);
            }
            break;
        case SettingKind::resistance: {
            r1_mode_ = new QComboBox;
            // Added first, so it is also what select_data() falls back to for an unknown value.
            r1_mode_->addItem(tr("Fixed"), fixed_r1);
            for (const core::Choice &c : row.choices)
                r1_mode_->addItem(qs(c.label), c.value);
            r1_mode_->setAccessibleName(tr("R1 is"));
            r1_mode_->setToolTip(qs(row.tip));
            r1_ = field(accessible_name(row, 0), tr("The upper resistor: %1").arg(need_text(row)));
            auto *box = new QWidget;
            auto *layout = new QHBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(r1_mode_);
            layout->addWidget(r1_);
            form->addRow(form_label(row), box);
            break;
        }
        case SettingKind::flag:
            // form_label() ends in a colon; chopped(1) takes it off and leaves the access key's
            // mark in place, since a check box carries its own label.
            search_ = new QCheckBox(form_label(row).chopped(1) + tr(": the best set there is"));
            search_->setToolTip(qs(row.tip));
            form->addRow(search_);
            break;
        case SettingKind::targets:
            break;  // typed into the steps' field, with "Any codes" chosen
        case SettingKind::locks:
            locks_ = field(accessible_name(row, 0), qs(row.tip));
            locks_->setPlaceholderText(tr("for example RA=4k7, RB=10k"));
            form->addRow(form_label(row), locks_);
            break;
        case SettingKind::stock: {
            // Two lists share this kind and are told apart by the settings member they fill. The
            // one that is not the stock gets a plain field, the stock its own editor and a button.
            if (row.list != &core::DesignSettings::stock) {
                prefer_ = field(accessible_name(row, 0), qs(row.tip));
                prefer_->setPlaceholderText(tr("for example 1k, 4k7, 10k"));
                form->addRow(form_label(row), prefer_);
                break;
            }
            stock_ = new StockEdit;
            stock_->setAccessibleName(accessible_name(row, 0));
            stock_->setToolTip(qs(row.tip));
            connect(stock_, &StockEdit::edited, this, &InputPanel::changed);
            stock_file_ = new QPushButton(tr("From f&ile..."));
            stock_file_->setAccessibleName(tr("Read the stock values from a file"));
            // The list over the whole width, the file's button under it.
            auto *box = new QWidget;
            auto *layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(stock_);
            layout->addWidget(stock_file_, 0, Qt::AlignRight);
            form->addRow(form_label(row), box);
            // setRowVisible() finds a row by the widget it was added with, so both the form and
            // that widget are kept.
            stock_form_ = form;
            stock_box_ = box;
            break;
        }
        }
    }
    connect(stock_file_, &QPushButton::clicked, this, &InputPanel::loadStock);
    // Slots run in the order they were connected. Standing before the connection to changed(),
    // this one has already switched the stock row when a listener hears of the new series.
    connect(series_, &QComboBox::currentIndexChanged, this, [this] {
        const bool stock = series_->currentData().toInt() == stock_item;
        stock_->setEnabled(stock);
        stock_file_->setEnabled(stock);
        stock_form_->setRowVisible(stock_box_, stock);  // room for the rest while a series is chosen
    });
    for (QComboBox *box : {mode_, series_, r1_mode_, distribution_})
        connect(box, &QComboBox::currentIndexChanged, this, &InputPanel::changed);
    connect(search_, &QCheckBox::toggled, this, &InputPanel::changed);
    connect(r1_mode_, &QComboBox::currentIndexChanged, this,
            [this] { r1_->setEnabled(r1_mode_->currentData().toInt() == fixed_r1); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);  // the groups' titles part them well enough; a small screen needs the room
    for (QGroupBox *box : {targets, values, search_group_, spread, board, boards_group_})
        layout->addWidget(box);
    layout->addStretch();
    setSettings(core::DesignSettings{});
    // Read back from the fields, so these are exactly the texts setSettings() writes, which is
    // what searchLimitsUsed() needs for its comparison.
    for (const QLineEdit *edit : search_group_->findChildren<QLineEdit *>())
        limit_defaults_ << edit->text();
}

// Starts from a default DesignSettings and writes over it what the panel holds. The checks run in
// a fixed order: the table's numbers, the steps or targets, the stock, R1, the preferred values
// and the locks. With several bad inputs only the first in that order is reported, and no partly
// read settings are returned.
std::variant<core::DesignSettings, InputError> InputPanel::settings() const
{
    core::DesignSettings s;
    for (const SettingFields &f : setting_fields_) {
        const Setting &row = *f.setting;
        // Without the tick the boards' numbers are not read, so a bad one among them refuses
        // nothing.
        if (row.section == core::Section::monte_carlo && !boards_group_->isChecked())
            continue;
        const QString needs = tr("%1 needs %2.").arg(qs(row.label), need_text(row));
        const bool empty = std::all_of(f.edits.begin(), f.edits.end(),
                                       [](QLineEdit *e) { return e->text().trimmed().isEmpty(); });
        // Only a row with all its parts empty counts as none. With one of three filled in, the row
        // is read in full.
        if (row.optional && empty)
            continue;
        if (row.kind == SettingKind::whole) {
            // From its digits: a seed takes all 64 bits, more than a double holds.
            const auto v = read_whole(f.edits[0]->text(), row.whole_least(), row.whole_most());
            if (!v)
                return InputError{f.edits[0], needs};
            *row.whole.put(s) = *v;
            continue;
        }
        std::vector<double> numbers;
        for (QLineEdit *edit : f.edits) {
            // A searched R1's range as --r1 MIN:MAX reads it: values as people write them.
            const auto v = row.key == "r1_range" ? read_ohm(edit->text()) : read_number(edit->text());
            // The range is checked for each part alone; their order comes next.
            if (!v || !row.range.accepts(*v))
                return InputError{edit, needs};
            // Neighbours may be equal but must not fall: 1.2, 1.25, 1.25 passes, while 1.3 before
            // 1.25 is refused. The first field is named whichever part breaks the order. Written
            // as a negated <=, the test would refuse a NaN too.
            if (!numbers.empty() && !(numbers.back() <= *v))
                return InputError{f.edits[0], needs};
            numbers.push_back(*v);
        }
        // Reached only when every part was accepted. put() gives the address of the first number,
        // and there must be room behind it for all the parts of the row.
        std::copy(numbers.begin(), numbers.end(), row.number.put(s));
    }
    // Dereferenced without a test, here and for "steps" and "r1" below: the table must keep these
    // keys in the design section.
    const Setting &targets = *core::setting_of_key(core::Section::design, "targets");
    const QString steps = steps_->text().trimmed();
    if (mode_->currentData().toInt() == any_codes) {
        // An empty field is refused in this mode, whereas the step modes below accept it and give
        // no steps.
        if (auto bad = read_codes(steps, s.targets))
            return InputError{steps_, *bad};
        for (const auto &[code, volts] : s.targets) {
            if (!targets.range.accepts(volts))
                return InputError{steps_, tr("Each target needs a voltage %1.")
                                              .arg(QString::fromStdString(targets.range.text()))};
        }
        // The box shows "Any codes" in place of a step mode, so the mode the design came with is
        // passed through from setSettings() instead of being lost.
        s.mode = codes_mode_;
    } else {
        const Setting &row = *core::setting_of_key(core::Section::design, "steps");
        if (!steps.isEmpty()) {
            // Empty pieces are kept here, unlike in read_codes(): "12,,5" is three pieces, and the
            // blank one counts towards the limit and has to read as a number like the others.
            const QStringList parts = steps.split(',');
            static_assert(core::switch_count == 4, "the message names the steps' number in words");
            if (parts.size() > static_cast<qsizetype>(core::switch_count))
                return InputError{steps_, tr("Give at most four step targets, one per switch.")};
            for (const QString &part : parts) {
                const auto v = read_number(part);
                if (!v || !row.range.accepts(*v))
                    return InputError{steps_, tr("The step targets need voltages separated by commas, "
                                                 "such as 12, 9, 5, each %1.")
                                                  .arg(QString::fromStdString(row.range.text()))};
                s.steps.push_back(*v);
            }
        }
        // The item's data is a choice value from the table, which must match the enumerators of
        // StepMode for this cast.
        s.mode = static_cast<core::StepMode>(mode_->currentData().toInt());
    }
    if (series_->currentData().toInt() != stock_item) {
        s.series = static_cast<core::Series>(series_->currentData().toInt());
    } else {
        // The box shows "Stock" instead of a series, so this is the series of the design last
        // given to setSettings(), not one picked in the box since then.
        s.series = stock_series_;
        auto read = read_stock_text(stock_->text());
        if (const auto *bad = std::get_if<QString>(&read))
            return InputError{stock_, *bad};
        std::vector<std::string> stock = std::get<std::vector<std::string>>(std::move(read));
        if (stock.empty())
            return InputError{stock_, tr("Give the values on hand, or choose a series.")};
        s.stock = core::StockList(std::move(stock));
    }
    const Setting &r1 = *core::setting_of_key(core::Section::design, "r1");
    if (const int choice = r1_mode_->currentData().toInt(); choice != fixed_r1) {
        // The field's text is not read in this case, so whatever was left in it can cause no
        // refusal.
        r1.choice.put(s, choice);
    } else {
        const auto v = read_ohm(r1_->text());
        if (!v || !r1.range.accepts(*v))
            return InputError{r1_, tr("R1 needs %1, such as 220 or 4k7.").arg(need_text(r1))};
        *r1.number.put(s) = *v;
    }
    s.search = search_->isChecked();
    if (const QString text = prefer_->text().trimmed(); !text.isEmpty()) {
        std::vector<std::string> prefer;
        for (const QString &part : text.split(',', Qt::SkipEmptyParts)) {
            const auto v = core::read_value(part.trimmed().toStdString());
            if (!v || !core::resistance_range.accepts(*v))
                return InputError{prefer_, tr("The values on hand need resistances from 1 to 100000 ohm "
                                              "separated by commas, such as 1k, 4k7.")};
            // The list gets the number's text from core::plain(), not the spelling that was typed.
            prefer.push_back(core::plain(*v));
        }
        s.prefer = core::StockList(std::move(prefer));
    }
    for (const QString &pair : locks_->text().split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split('=');
        std::optional<std::size_t> slot;
        // Slot 0 is R2 and slot k is extra_of(k - 1), so slot 3 is extra_of(2). Names are compared
        // in their exact case. A pair without exactly one '=' skips the loop, leaves slot empty
        // and is refused below.
        for (std::size_t k = 0; parts.size() == 2 && k < s.locked.size(); ++k) {
            if (parts[0].trimmed().toStdString() == core::name_of(k == 0 ? core::Entry::R2 : core::extra_of(k - 1)))
                slot = k;
        }
        const auto v = slot ? core::read_value(parts[1].trimmed().toStdString()) : std::nullopt;
        // The order of the tests matters: v is set only if slot is, so *slot is reached only when
        // it holds an index. A slot already filled means the name was given twice.
        if (!v || !core::resistance_range.accepts(*v) || s.locked[*slot])
            return InputError{locks_, tr("Locked values need NAME=OHM pairs separated by commas, each of "
                                         "R2, RA..RD once, such as RA=4k7, RB=10k.")};
        s.locked[*slot] = *v;
    }
    // An ideal board is no board: the file then has none, as a new design; a file's board of
    // the defaults stays, so a Design changes nothing the file holds.
    if (s.board == core::BoardSettings{} && !has_board_)
        s.board.reset();
    // Dereferences the section without creating it, so it must exist by this point.
    if (boards_group_->isChecked())
        s.monte_carlo->distribution = static_cast<core::Distribution>(distribution_->currentData().toInt());
    return s;
}

// Shows s in the controls without announcing an edit: the choices' signals are blocked, and
// setText() on a line edit does not raise textEdited. It also notes the step mode, the series and
// whether there was a board, which settings() needs to give the same design back.
void InputPanel::setSettings(const core::DesignSettings &s)
{
    // The array holds the blocks until the function returns. Signals suppressed meanwhile are not
    // sent afterwards.
    const QSignalBlocker blocks[] = {QSignalBlocker(mode_), QSignalBlocker(series_),
                                     QSignalBlocker(r1_mode_), QSignalBlocker(search_),
                                     QSignalBlocker(boards_group_), QSignalBlocker(distribution_)};
    // Absent sections show their defaults, ready to be filled in.
    core::DesignSettings shown = s;
    // Only the copy is filled in. What has to know whether the section was really there, such as
    // has_board_ and the boards' tick, reads s.
    if (!shown.board)
        shown.board.emplace();
    if (!shown.monte_carlo)
        shown.monte_carlo.emplace();
    for (const SettingFields &f : setting_fields_) {
        const Setting &row = *f.setting;
        if (row.kind == SettingKind::whole) {
            const std::uint64_t *v = row.whole.get(shown);
            // Written from the integer, because text_of() takes a double, which is exact only up
            // to 2 to the 53rd.
            f.edits[0]->setText(v ? QString::fromStdString(std::to_string(*v)) : QString());
            continue;
        }
        // For a row of several parts v points at the first of adjoining numbers and v[k] steps
        // through them. A null pointer leaves all the row's fields blank.
        const double *v = row.number.get(shown);
        for (std::size_t k = 0; k < f.edits.size(); ++k) {
            // A figure its range refuses is shown as none: a new design has no output yet.
            f.edits[k]->setText(v && row.range.accepts(v[k]) ? text_of(v[k]) : QString());
        }
    }
    QStringList steps;
    for (const double step : s.steps)
        steps << text_of(step);
    codes_mode_ = s.mode;
    // Targets take the field over from the steps. A at 12 V is written "A=12", the form
    // read_codes() takes.
    if (!s.targets.empty()) {
        steps.clear();
        for (const auto &[code, v] : s.targets)
            steps << QString::fromStdString(core::switch_letters(core::switches_of(code))) + '=' + text_of(v);
    }
    steps_->setText(steps.join(QStringLiteral(", ")));
    select_data(mode_, !s.targets.empty() ? any_codes : static_cast<int>(s.mode));
    stock_series_ = s.series;
    has_board_ = s.board.has_value();
    select_data(series_, s.stock ? stock_item : static_cast<int>(s.series));
    QStringList stock;
    // The conditional gives a vector by value, which the loop keeps alive until it ends.
    for (const std::string &v : s.stock ? s.stock->texts() : std::vector<std::string>{})
        stock << QString::fromStdString(v);
    stock_->setText(stock.join(QStringLiteral(", ")));
    // The handler on series_ is silenced here, so its work on the row, the list and the button is
    // done by hand. A change to one of the two places belongs in the other as well.
    stock_form_->setRowVisible(stock_box_, s.stock.has_value());
    stock_->setEnabled(s.stock.has_value());
    stock_file_->setEnabled(s.stock.has_value());
    const Setting &r1 = *core::setting_of_key(core::Section::design, "r1");
    // No choice stands for Fixed, the mirror of settings(), which puts a choice only for the other
    // items.
    select_data(r1_mode_, r1.choice.get(s).value_or(fixed_r1));
    r1_->setEnabled(s.r1.has_value());
    // Auto or searched: the field keeps the calculator's R1 for a switch back to Fixed.
    r1_->setText(text_of(s.r1.value_or(core::read_resistance(core::info(core::Entry::R1).default_text))));
    search_->setChecked(s.search);
    QStringList prefer;
    for (const std::string &v : s.prefer ? s.prefer->texts() : std::vector<std::string>{})
        prefer << QString::fromStdString(v);
    prefer_->setText(prefer.join(QStringLiteral(", ")));
    QStringList locks;
    // The slots are numbered as in settings(); the two loops have to change together, or a lock
    // would come back under another name.
    for (std::size_t k = 0; k < s.locked.size(); ++k) {
        if (s.locked[k])
            locks << QString::fromStdString(std::string(core::name_of(k == 0 ? core::Entry::R2 : core::extra_of(k - 1)))) +
                         '=' + text_of(*s.locked[k]);
    }
    locks_->setText(locks.join(QStringLiteral(", ")));
    // With its signals blocked, nothing that listens to toggled(), as a Fold does, hears of this
    // change.
    boards_group_->setChecked(s.monte_carlo.has_value());
    // Taken from the filled copy, so the box has a value even where the design draws no boards.
    select_data(distribution_, static_cast<int>(shown.monte_carlo->distribution));
}

}  // namespace kavrel::designer
