#pragma once
// The design's inputs, one for each row of the settings table in its order: each number a plain
// text field read without the desktop's locale ("." is the decimal point everywhere, as in the
// design file) and checked against the row's range, with the row's label and unit, which a
// screen reader says, and a tooltip that gives the range. Choices are comboboxes whose items
// carry their enumerator as data.

#include "designfile/design_file.h"
#include "stockedit.h"

#include <QWidget>

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kavrel::designer {

struct InputError {
    QWidget *field;  // where the user must look
    QString message;
};

class InputPanel : public QWidget {
    Q_OBJECT

public:
    explicit InputPanel(QWidget *parent = nullptr);

    std::variant<core::DesignSettings, InputError> settings() const;
    void setSettings(const core::DesignSettings &settings);

    QLineEdit *voutField() const { return settingField("vout"); }
    QLineEdit *stepsField() const { return steps_; }
    QComboBox *modeField() const { return mode_; }
    QComboBox *seriesField() const { return series_; }
    QComboBox *r1ModeField() const { return r1_mode_; }
    QLineEdit *r1Field() const { return r1_; }
    QLineEdit *toleranceField() const { return settingField("tolerance_pct"); }
    QGroupBox *boardsGroup() const { return boards_group_; }
    QGroupBox *boardGroup() const { return board_group_; }
    QGroupBox *searchGroup() const { return search_group_; }
    QLineEdit *locksField() const { return locks_; }
    QCheckBox *searchField() const { return search_; }
    // Any of the search's limits set otherwise than a new design has them.
    bool searchLimitsUsed() const;
    QComboBox *distributionField() const { return distribution_; }
    // The field of a numeric setting's part, by its file key; nullptr for another key.
    QLineEdit *settingField(std::string_view key, std::size_t part = 0) const;
    StockEdit *stockField() const { return stock_; }

    // Puts a stock list's values into the stock field, or gives why the file is refused and
    // leaves the field as it was.
    std::optional<QString> loadStockFile(const QString &path);

signals:
    void changed();

private:
    QLineEdit *field(const QString &accessible_name, const QString &tip);
    void loadStock();

    QLineEdit *vout_;
    QLineEdit *steps_;
    QComboBox *mode_;
    QComboBox *series_;
    QComboBox *r1_mode_;
    QLineEdit *r1_;
    StockEdit *stock_;
    QLineEdit *prefer_;  // values on hand for the search, separated by commas
    QLineEdit *locks_;   // NAME=OHM pairs separated by commas
    QPushButton *stock_file_;
    QFormLayout *stock_form_ = nullptr;
    QWidget *stock_box_ = nullptr;
    // What the file said where the window shows something else in its place: the step mode
    // beside targets for any codes, the series beside a stock list. Kept so a file saves back
    // as it was read.
    core::StepMode codes_mode_ = core::StepMode::cumulative;
    core::Series stock_series_ = core::Series::E24;
    // The settings shown have a board, though it may be one of the defaults.
    bool has_board_ = false;
    QCheckBox *search_;
    QGroupBox *search_group_;
    QStringList limit_defaults_;  // the limits' texts in a new design
    QGroupBox *board_group_;
    QGroupBox *boards_group_;
    QComboBox *distribution_;
    // One for each numeric setting of the table, in its order: a field for each number.
    struct SettingFields {
        const core::Setting *setting;
        std::vector<QLineEdit *> edits;
    };
    std::vector<SettingFields> setting_fields_;
};

// A number as the design file writes it: the whole text, "." as the point, finite.
std::optional<double> read_number(const QString &text);

// A whole number in digits alone, from least to most, exactly (a seed takes all 64 bits).
std::optional<std::uint64_t> read_whole(const QString &text, std::uint64_t least, std::uint64_t most);

// Targets for any codes from "A=12, AB=9, C=5" into out; the message for a bad text.
std::optional<QString> read_codes(const QString &text, std::vector<std::pair<core::SwitchCode, double>> &out);

}  // namespace kavrel::designer
