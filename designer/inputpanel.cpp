#include "inputpanel.h"

#include "calculation/fixed_text.h"
#include "engine/input_file.h"
#include "calculation/read_resistance.h"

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

namespace {

constexpr std::array<core::Series, 6> all_series{core::Series::E6,  core::Series::E12, core::Series::E24,
                                                 core::Series::E48, core::Series::E96, core::Series::E192};

QString text_of(double v)
{
    return QString::fromStdString(core::shortest(v));
}

QWidget *row_of(std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return box;
}

}  // namespace

std::optional<QString> read_codes(const QString &text, std::vector<std::pair<core::SwitchCode, double>> &out)
{
    const QString wrong = QObject::tr("Targets for any codes are CODE=V pairs separated by commas, "
                                      "the switches in order: A=12, AB=9, C=5.");
    for (const QString &pair : text.split(',', Qt::SkipEmptyParts)) {
        const auto parts = pair.split('=');
        if (parts.size() != 2)
            return wrong;
        core::SwitchCode code = 0;
        int last = -1;
        for (const QChar c : parts[0].trimmed()) {
            const int s = c.unicode() - 'A';
            if (s <= last || s >= static_cast<int>(core::switch_count))
                return wrong;
            code |= 1U << s;
            last = s;
        }
        const auto v = read_number(parts[1]);
        if (code == 0 || !v)
            return wrong;
        for (const auto &[seen, volts] : out) {
            if (seen == code)
                return QObject::tr("The code %1 is targeted twice.").arg(parts[0].trimmed());
        }
        out.emplace_back(code, *v);
    }
    if (out.empty())
        return wrong;
    return std::nullopt;
}

std::optional<double> read_number(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = 0;
    const char *end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), end, value);
    if (bytes.isEmpty() || result.ec != std::errc{} || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    // The number is the entry reader's, as kavrel-calc's options read it, so a long text gives
    // the window's value and the same design in both programs.
    return core::read_resistance(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void InputPanel::loadStock()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Stock values"), QString(),
                                                      tr("Stock lists (*.txt *.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    if (const auto problem = loadStockFile(path))
        QMessageBox::warning(this, tr("Cannot read the stock list"), *problem);
}

std::optional<QString> InputPanel::loadStockFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const auto file = core::read_input_file(QFile::encodeName(path).toStdString(), core::stock_file_max_bytes);
    if (const auto *refused = std::get_if<core::FileRefusal>(&file))
        return tr("%1: %2.").arg(name, QString::fromStdString(refused->reason));
    const auto read = core::read_stock(std::get<std::string>(file));
    if (const auto *bad = std::get_if<core::BadStockLine>(&read)) {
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
    connect(edit, &QLineEdit::textEdited, this, &InputPanel::changed);
    return edit;
}

InputPanel::InputPanel(QWidget *parent) : QWidget(parent)
{
    vout_ = field(tr("No-switch output (V)"), tr("The output with no switch closed"));
    steps_ = field(tr("Step targets (V)"), tr("Up to four voltages separated by commas, one per switch"));
    steps_->setPlaceholderText(tr("for example 12, 9, 5, 3.3"));
    mode_ = new QComboBox;
    mode_->addItem(tr("Cumulative (A, A+B, ...)"));
    mode_->addItem(tr("Single (each switch alone)"));
    mode_->addItem(tr("Any codes (A=12, AB=9, ...)"));
    mode_->setAccessibleName(tr("Steps are"));
    series_ = new QComboBox;
    for (const core::Series s : all_series)
        series_->addItem(QString::fromUtf8(core::series_name(s).data(),
                                           static_cast<qsizetype>(core::series_name(s).size())));
    series_->addItem(tr("Stock"));
    series_->setAccessibleName(tr("Standard series"));
    stock_ = field(tr("Stock values (ohm)"), tr("The values on hand, separated by commas; the design uses only them"));
    stock_file_ = new QPushButton(tr("From f&ile..."));
    stock_file_->setAccessibleName(tr("Read the stock values from a file"));
    connect(stock_file_, &QPushButton::clicked, this, &InputPanel::loadStock);
    connect(series_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const bool stock = index == static_cast<int>(all_series.size());
        stock_->setEnabled(stock);
        stock_file_->setEnabled(stock);
    });
    r1_mode_ = new QComboBox;
    r1_mode_->addItem(tr("Fixed"));
    r1_mode_->addItem(tr("Auto"));
    r1_mode_->addItem(tr("Search"));
    r1_mode_->setAccessibleName(tr("R1 is"));
    r1_mode_->setToolTip(tr("Auto: the largest value whose divider current meets the minimum load; "
                            "Search: every such value, in the exact search"));
    r1_ = field(tr("R1 (ohm)"), tr("The upper resistor"));
    min_load_ = field(tr("Minimum load (mA)"), tr("The least current the regulator needs"));
    search_ = new QCheckBox(tr("E&xact search: the best set there is"));
    search_->setToolTip(tr("The set of values with the smallest worst error over every target, proven best"));
    tolerance_ = field(tr("Tolerance (%)"), tr("Of every resistor"));
    const QString vref_names[] = {tr("Vref minimum (V)"), tr("Vref typical (V)"), tr("Vref maximum (V)")};
    for (int k = 0; k < 3; ++k)
        vref_[k] = field(vref_names[k], tr("The regulator's reference voltage"));
    const QString iadj_names[] = {tr("Iadj typical (uA)"), tr("Iadj maximum (uA)")};
    for (int k = 0; k < 2; ++k)
        iadj_[k] = field(iadj_names[k], tr("The current out of the adjust pin"));
    rating_ = field(tr("Resistor rating (W)"), tr("Warn where a resistor burns more"));
    ron_ = field(tr("Switch on-resistance (ohm)"), tr("In series with every closed switch"));
    const QString vin_names[] = {tr("Vin minimum (V)"), tr("Vin maximum (V)")};
    for (int k = 0; k < 2; ++k)
        vin_[k] = field(vin_names[k], tr("The regulator's input; empty: no heat or headroom"));
    load_ = field(tr("Load (mA)"), tr("The current drawn besides the divider"));
    dropout_ = field(tr("Dropout (V)"), tr("What the regulator needs between input and output"));
    theta_ja_ = field(tr("Theta-ja (C/W)"), tr("Junction to ambient; empty: no junction temperature"));
    ta_ = field(tr("Ambient (C)"), tr("The air around the regulator"));
    tj_max_ = field(tr("Junction limit (C)"), tr("Warn where the junction runs hotter"));
    vdiff_max_ = field(tr("Input-output limit (V)"), tr("Warn where Vin MAX - Vout min is larger"));
    tempco_ = field(tr("Temperature coefficient (ppm/K)"), tr("Each resistor's, anywhere within plus or minus this"));
    const QString temp_names[] = {tr("Temperature minimum (C)"), tr("Temperature maximum (C)")};
    for (int k = 0; k < 2; ++k)
        temp_[k] = field(temp_names[k], tr("The board's temperature range; the values hold at 25 C"));
    boards_ = field(tr("Boards"), tr("How many boards to draw, 1 to 100000000"));
    seed_ = field(tr("Seed"), tr("The same seed draws the same boards"));
    distribution_ = new QComboBox;
    distribution_->addItem(tr("Normal"));
    distribution_->addItem(tr("Uniform"));
    distribution_->setAccessibleName(tr("Distribution"));
    band_ = field(tr("Yield band (%)"), tr("The share of boards within this of each code's Vout; empty: none"));
    for (QComboBox *box : {mode_, series_, r1_mode_, distribution_})
        connect(box, &QComboBox::currentIndexChanged, this, &InputPanel::changed);
    connect(search_, &QCheckBox::toggled, this, &InputPanel::changed);
    connect(r1_mode_, &QComboBox::currentIndexChanged, this, [this](int index) { r1_->setEnabled(index == 0); });

    auto *targets = new QGroupBox(tr("Targets"));
    auto *t = new QFormLayout(targets);
    t->addRow(tr("&No-switch output (V):"), vout_);
    t->addRow(tr("S&teps (V):"), steps_);
    t->addRow(tr("Steps &are:"), mode_);
    auto *values = new QGroupBox(tr("Values"));
    auto *v = new QFormLayout(values);
    v->addRow(tr("&Series:"), series_);
    v->addRow(tr("Stoc&k (ohm):"), row_of({stock_, stock_file_}));
    v->addRow(tr("R&1:"), row_of({r1_mode_, r1_}));
    v->addRow(tr("&Minimum load (mA):"), min_load_);
    v->addRow(search_);
    auto *spread = new QGroupBox(tr("Spread"));
    auto *s = new QFormLayout(spread);
    s->addRow(tr("T&olerance (%):"), tolerance_);
    s->addRow(tr("&Vref min : typ : max (V):"), row_of({vref_[0], vref_[1], vref_[2]}));
    s->addRow(tr("&Iadj typ : max (uA):"), row_of({iadj_[0], iadj_[1]}));
    s->addRow(tr("&Rating (W):"), rating_);

    auto *board = new QGroupBox(tr("Board"));
    auto *b = new QFormLayout(board);
    b->addRow(tr("Switch o&n-resistance (ohm):"), ron_);
    b->addRow(tr("Vin mi&n : max (V):"), row_of({vin_[0], vin_[1]}));
    b->addRow(tr("&Load (mA):"), load_);
    b->addRow(tr("Dr&opout (V):"), dropout_);
    b->addRow(tr("Theta-&ja (C/W):"), theta_ja_);
    b->addRow(tr("Am&bient (C):"), ta_);
    b->addRow(tr("&Junction limit (C):"), tj_max_);
    b->addRow(tr("Input-output &limit (V):"), vdiff_max_);
    b->addRow(tr("Tempco (ppm/&K):"), tempco_);
    b->addRow(tr("Te&mperature min : max (C):"), row_of({temp_[0], temp_[1]}));
    boards_group_ = new QGroupBox(tr("Draw &boards (Monte Carlo)"));
    boards_group_->setCheckable(true);
    boards_group_->setChecked(false);
    connect(boards_group_, &QGroupBox::toggled, this, &InputPanel::changed);
    auto *m = new QFormLayout(boards_group_);
    m->addRow(tr("Bo&ards:"), boards_);
    m->addRow(tr("&Seed:"), seed_);
    m->addRow(tr("Distrib&ution:"), distribution_);
    m->addRow(tr("&Yield band (%):"), band_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(targets);
    layout->addWidget(values);
    layout->addWidget(spread);
    layout->addWidget(board);
    layout->addWidget(boards_group_);
    layout->addStretch();
    setSettings(core::DesignSettings{});
}

std::variant<core::DesignSettings, InputError> InputPanel::settings() const
{
    core::DesignSettings s;
    auto number = [](QLineEdit *edit, double &out) {
        const auto v = read_number(edit->text());
        if (v)
            out = *v;
        return v.has_value();
    };
    if (!number(vout_, s.vout))
        return InputError{vout_, tr("The no-switch output needs a voltage such as 13.75.")};
    const QString steps = steps_->text().trimmed();
    if (mode_->currentIndex() == 2) {
        if (auto bad = read_codes(steps, s.targets))
            return InputError{steps_, *bad};
    } else if (!steps.isEmpty()) {
        const QStringList parts = steps.split(',');
        if (parts.size() > 4)
            return InputError{steps_, tr("Give at most four step targets, one per switch.")};
        for (const QString &part : parts) {
            const auto v = read_number(part);
            if (!v)
                return InputError{steps_, tr("The step targets need voltages separated by commas, such as 12, 9, 5.")};
            s.steps.push_back(*v);
        }
    }
    s.mode = mode_->currentIndex() == 2   ? codes_mode_
             : mode_->currentIndex() == 1 ? core::StepMode::single
                                          : core::StepMode::cumulative;
    const auto series_index = static_cast<std::size_t>(std::max(0, series_->currentIndex()));
    if (series_index < all_series.size()) {
        s.series = all_series[series_index];
    } else {
        s.series = stock_series_;
        std::vector<std::string> stock;
        for (const QString &part : stock_->text().split(',', Qt::SkipEmptyParts)) {
            const auto v = read_number(part);
            if (!v || !core::resistance_range.accepts(*v))
                return InputError{stock_, tr("The stock values need resistances from 1 to 100000 ohm separated by commas.")};
            stock.push_back(core::plain(*v));
        }
        if (stock.empty())
            return InputError{stock_, tr("Give the values on hand, or choose a series.")};
        s.stock = std::move(stock);
    }
    if (r1_mode_->currentIndex() == 1) {
        s.r1.reset();
    } else if (r1_mode_->currentIndex() == 2) {
        s.r1.reset();
        s.search_r1 = true;
    } else {
        double r1 = 0;
        if (!number(r1_, r1))
            return InputError{r1_, tr("R1 needs a resistance in ohm such as 220.")};
        s.r1 = r1;
    }
    if (!number(min_load_, s.min_load_ma) || !(s.min_load_ma > 0))
        return InputError{min_load_, tr("The minimum load needs a current in mA above 0.")};
    s.search = search_->isChecked();
    if (!number(tolerance_, s.tolerance_pct) || s.tolerance_pct < 0 || s.tolerance_pct >= 100)
        return InputError{tolerance_, tr("The tolerance needs a percentage from 0 to below 100.")};
    for (std::size_t k = 0; k < 3; ++k) {
        if (!number(vref_[k], s.vref[k]))
            return InputError{vref_[k], tr("Vref needs three voltages: minimum, typical, maximum.")};
    }
    if (!(s.vref[0] > 0 && s.vref[0] <= s.vref[1] && s.vref[1] <= s.vref[2]))
        return InputError{vref_[0], tr("Vref needs 0 < minimum <= typical <= maximum.")};
    for (std::size_t k = 0; k < 2; ++k) {
        if (!number(iadj_[k], s.iadj_ua[k]))
            return InputError{iadj_[k], tr("Iadj needs two currents in uA: typical, maximum.")};
    }
    if (!(s.iadj_ua[0] >= 0 && s.iadj_ua[0] <= s.iadj_ua[1]))
        return InputError{iadj_[0], tr("Iadj needs 0 <= typical <= maximum.")};
    if (!number(rating_, s.rating_w) || !(s.rating_w > 0))
        return InputError{rating_, tr("The rating needs a power in W above 0.")};

    core::BoardSettings board;
    if (!number(ron_, board.switch_ron) || board.switch_ron < 0)
        return InputError{ron_, tr("The on-resistance needs a resistance in ohm, 0 or more.")};
    if (!vin_[0]->text().trimmed().isEmpty() || !vin_[1]->text().trimmed().isEmpty()) {
        std::array<double, 2> vin{};
        for (std::size_t k = 0; k < 2; ++k) {
            if (!number(vin_[k], vin[k]))
                return InputError{vin_[k], tr("Vin needs two voltages, minimum and maximum, or none.")};
        }
        if (!(vin[0] > 0 && vin[0] <= vin[1]))
            return InputError{vin_[0], tr("Vin needs 0 < minimum <= maximum.")};
        board.vin = vin;
    }
    if (!number(load_, board.load_ma) || board.load_ma < 0)
        return InputError{load_, tr("The load needs a current in mA, 0 or more.")};
    if (!number(dropout_, board.dropout_v) || board.dropout_v < 0)
        return InputError{dropout_, tr("The dropout needs a voltage, 0 or more.")};
    if (!theta_ja_->text().trimmed().isEmpty()) {
        double theta = 0;
        if (!number(theta_ja_, theta) || !(theta > 0))
            return InputError{theta_ja_, tr("Theta-ja needs a figure in C/W above 0, or none.")};
        board.theta_ja = theta;
    }
    if (!number(ta_, board.ta_c))
        return InputError{ta_, tr("The ambient needs a temperature in C.")};
    if (!number(tj_max_, board.tj_max_c))
        return InputError{tj_max_, tr("The junction limit needs a temperature in C.")};
    if (!number(vdiff_max_, board.vdiff_max_v) || !(board.vdiff_max_v > 0))
        return InputError{vdiff_max_, tr("The input-output limit needs a voltage above 0.")};
    if (!number(tempco_, board.tempco_ppm) || board.tempco_ppm < 0 || board.tempco_ppm >= 1e6)
        return InputError{tempco_, tr("The temperature coefficient needs a figure in ppm/K, 0 or more.")};
    for (std::size_t k = 0; k < 2; ++k) {
        if (!number(temp_[k], board.temp[k]))
            return InputError{temp_[k], tr("The temperature range needs two temperatures in C.")};
    }
    if (board.temp[0] > board.temp[1])
        return InputError{temp_[0], tr("The temperature range needs minimum <= maximum.")};
    if (!(board == core::BoardSettings{}))
        s.board = board;

    if (boards_group_->isChecked()) {
        core::MonteCarloSettings mc;
        double count = 0;
        if (!number(boards_, count) || count < 1 || count > static_cast<double>(core::max_boards) ||
            count != std::floor(count))
            return InputError{boards_, tr("Give a whole number of boards from 1 to 100000000.")};
        mc.boards = static_cast<std::uint64_t>(count);
        double seed = 0;
        if (!number(seed_, seed) || seed < 0 || seed > static_cast<double>(core::largest_seed) ||
            seed != std::floor(seed))
            return InputError{seed_, tr("The seed needs a whole number from 0 to 2^53.")};
        mc.seed = static_cast<std::uint64_t>(seed);
        mc.distribution = distribution_->currentIndex() == 1 ? core::Distribution::uniform : core::Distribution::normal;
        if (!band_->text().trimmed().isEmpty()) {
            double band = 0;
            if (!number(band_, band) || !(band > 0))
                return InputError{band_, tr("The yield band needs a percentage above 0, or none.")};
            mc.band_pct = band;
        }
        s.monte_carlo = mc;
    }
    return s;
}

void InputPanel::setSettings(const core::DesignSettings &s)
{
    const QSignalBlocker blocks[] = {QSignalBlocker(mode_), QSignalBlocker(series_),
                                     QSignalBlocker(r1_mode_), QSignalBlocker(search_)};
    vout_->setText(s.vout > 0 ? text_of(s.vout) : QString());
    QStringList steps;
    for (const double step : s.steps)
        steps << text_of(step);
    codes_mode_ = s.mode;
    if (!s.targets.empty()) {
        steps.clear();
        for (const auto &[code, v] : s.targets)
            steps << QString::fromStdString(core::switch_letters(core::switches_of(code))) + '=' + text_of(v);
    }
    steps_->setText(steps.join(QStringLiteral(", ")));
    mode_->setCurrentIndex(!s.targets.empty() ? 2 : s.mode == core::StepMode::single ? 1 : 0);
    stock_series_ = s.series;
    series_->setCurrentIndex(s.stock ? static_cast<int>(all_series.size())
                                     : static_cast<int>(std::find(all_series.begin(), all_series.end(), s.series) -
                                                        all_series.begin()));
    QStringList stock;
    for (const std::string &v : s.stock.value_or(std::vector<std::string>{}))
        stock << QString::fromStdString(v);
    stock_->setText(stock.join(QStringLiteral(", ")));
    stock_->setEnabled(s.stock.has_value());
    stock_file_->setEnabled(s.stock.has_value());
    r1_mode_->setCurrentIndex(s.search_r1 ? 2 : s.r1 ? 0 : 1);
    r1_->setEnabled(s.r1.has_value());
    r1_->setText(text_of(s.r1.value_or(220)));
    min_load_->setText(text_of(s.min_load_ma));
    search_->setChecked(s.search);
    tolerance_->setText(text_of(s.tolerance_pct));
    for (std::size_t k = 0; k < 3; ++k)
        vref_[k]->setText(text_of(s.vref[k]));
    for (std::size_t k = 0; k < 2; ++k)
        iadj_[k]->setText(text_of(s.iadj_ua[k]));
    rating_->setText(text_of(s.rating_w));

    const core::BoardSettings board = s.board.value_or(core::BoardSettings{});
    ron_->setText(text_of(board.switch_ron));
    for (std::size_t k = 0; k < 2; ++k)
        vin_[k]->setText(board.vin ? text_of((*board.vin)[k]) : QString());
    load_->setText(text_of(board.load_ma));
    dropout_->setText(text_of(board.dropout_v));
    theta_ja_->setText(board.theta_ja ? text_of(*board.theta_ja) : QString());
    ta_->setText(text_of(board.ta_c));
    tj_max_->setText(text_of(board.tj_max_c));
    vdiff_max_->setText(text_of(board.vdiff_max_v));
    tempco_->setText(text_of(board.tempco_ppm));
    for (std::size_t k = 0; k < 2; ++k)
        temp_[k]->setText(text_of(board.temp[k]));

    const QSignalBlocker quiet_boards(boards_group_);
    const QSignalBlocker quiet_distribution(distribution_);
    const core::MonteCarloSettings mc = s.monte_carlo.value_or(core::MonteCarloSettings{});
    boards_group_->setChecked(s.monte_carlo.has_value());
    boards_->setText(QString::fromStdString(std::to_string(mc.boards)));
    seed_->setText(QString::fromStdString(std::to_string(mc.seed)));
    distribution_->setCurrentIndex(mc.distribution == core::Distribution::uniform ? 1 : 0);
    band_->setText(mc.band_pct ? text_of(*mc.band_pct) : QString());
}

}  // namespace kavrel::designer
