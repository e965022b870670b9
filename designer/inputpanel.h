#pragma once
// The design's inputs: targets, series, R1, minimum load and the spreads, each a plain text
// field read without the desktop's locale ("." is the decimal point everywhere, as in the
// design file), with a label a screen reader says.

#include "designfile/design_file.h"

#include <QWidget>

#include <optional>
#include <variant>

class QCheckBox;
class QComboBox;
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

    QLineEdit *voutField() const { return vout_; }
    QLineEdit *stepsField() const { return steps_; }
    QComboBox *modeField() const { return mode_; }
    QComboBox *seriesField() const { return series_; }
    QComboBox *r1ModeField() const { return r1_mode_; }
    QLineEdit *r1Field() const { return r1_; }
    QLineEdit *toleranceField() const { return tolerance_; }
    QGroupBox *boardsGroup() const { return boards_group_; }
    QLineEdit *stockField() const { return stock_; }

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
    QLineEdit *stock_;
    QPushButton *stock_file_;
    // What the file said where the window shows something else in its place: the step mode
    // beside targets for any codes, the series beside a stock list. Kept so a file saves back
    // as it was read.
    core::StepMode codes_mode_ = core::StepMode::cumulative;
    core::Series stock_series_ = core::Series::E24;
    QLineEdit *min_load_;
    QCheckBox *search_;
    QLineEdit *tolerance_;
    QLineEdit *vref_[3];
    QLineEdit *iadj_[2];
    QLineEdit *rating_;
    QLineEdit *ron_;
    QLineEdit *vin_[2];
    QLineEdit *load_;
    QLineEdit *dropout_;
    QLineEdit *theta_ja_;
    QLineEdit *ta_;
    QLineEdit *tj_max_;
    QLineEdit *vdiff_max_;
    QLineEdit *tempco_;
    QLineEdit *temp_[2];
    QGroupBox *boards_group_;
    QLineEdit *boards_;
    QLineEdit *seed_;
    QComboBox *distribution_;
    QLineEdit *band_;
};

// A number as the design file writes it: the whole text, "." as the point, finite.
std::optional<double> read_number(const QString &text);

// Targets for any codes from "A=12, AB=9, C=5" into out; the message for a bad text.
std::optional<QString> read_codes(const QString &text, std::vector<std::pair<core::SwitchCode, double>> &out);

}  // namespace kavrel::designer
