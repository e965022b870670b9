#pragma once
// Kavrel Designer's window: the inputs on the left, the plot and the result tables on the
// right, design files through the File menu. Designing runs off the GUI thread; its result
// is applied only in the watcher's finished handler, so the window never waits for it.

#include "analysis.h"
#include "history.h"

#include <QMainWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QUndoStack;

namespace kavrel::designer {

class Fold;
class LazyPage;
class InputPanel;
class PartsList;
class StepsPane;
class PlotWidget;
class ResultModel;
class SafetyView;

// The calculator's options for six entry texts and the switches closed: "--r1=220" ... "--sa".
QStringList calculator_arguments(const std::array<std::string, core::entry_count> &texts,
                                 const core::Switches &closed);

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Reads the file off the GUI thread and then shows it, or reports why not where it is not
    // a design this version reads (the window is then as it was); openFinished tells which. A
    // later open overtakes one still reading.
    void openFile(const QString &path);
    bool saveFile(const QString &path);

    InputPanel *inputs() const { return inputs_; }
    Fold *searchFold() const { return search_fold_; }
    Fold *boardFold() const { return board_fold_; }
    Fold *boardsFold() const { return boards_fold_; }
    PlotWidget *plot() const { return plot_; }
    PartsList *parts() const { return parts_; }
    ResultModel *stepsModel() const { return steps_; }
    ResultModel *plotModel() const { return plot_table_; }
    QTableView *stepsView() const { return steps_view_; }
    StepsPane *stepsPane() const { return steps_pane_; }
    SafetyView *safetyView() const;  // made now where its tab was not opened yet
    QAction *designAction() const { return design_action_; }
    QUndoStack *history() const { return undo_; }
    QAction *cancelAction() const { return cancel_action_; }
    QAction *calculatorAction() const { return calculator_action_; }
    QCheckBox *allCodesBox() const { return all_codes_; }
    const std::optional<Analysis> &analysis() const { return analysis_; }
    bool busy() const { return waiting_; }
    QString currentFile() const { return path_; }

    // Where problems a user can act on go; a message box unless a test sets another.
    std::function<void(const QString &title, const QString &text)> reportProblem;

    // The job that designs, off the GUI thread; control carries Cancel to the boards it draws
    // and their count back. Tests put a slow one here to see Cancel work.
    using Entries = std::optional<std::array<std::string, core::entry_count>>;
    std::function<std::variant<Analysis, Unmet>(const core::DesignSettings &, const Entries &,
                                                const core::MonteCarloControl &)>
        designJob;

    // Where a file to write is chosen: the title, the name offered, the filter; nothing where
    // the user cancels. A file dialog unless a test sets another.
    std::function<QString(const QString &title, const QString &suggested, const QString &filter)> askSavePath;

    // The inputs differ from the results shown: these are greyed and Design says so.
    bool stale() const { return stale_; }
    QPushButton *designButton() const { return design_button_; }

    // Starts a program without a shell; tests put a recorder here.
    std::function<bool(const QString &program, const QStringList &arguments)> startProgram;

signals:
    void designFinished();
    void openFinished(bool opened);

public slots:
    void design();
    void cancelDesign();
    void copySelection();
    // The calculator with the design's six entries and the switches of the steps table's
    // current row (none where no row is chosen).
    void openInCalculator();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void newFile();
    void open();
    bool save();
    bool saveAs();
    bool maybeSave();
    enum class PlotFormat { svg, png };
    enum class TableFormat { csv, json };
    void exportPlot(PlotFormat format);
    // Above an exported plot: the design file, the series and values, the spreads, the date.
    QStringList titleBlock() const;
    void exportReport();
    void printReport();
    void exportTable(TableFormat format);
    // The design handed on: the bill of materials (CSV) or an ngspice deck.
    enum class HandOn { bill_of_materials, spice_deck };
    void exportDesign(HandOn kind);
    // A path to write from the user, with its extension, in the folder remembered under key.
    QString chooseExport(const QString &title, const QString &what, const QString &extension, const QString &filter);
    void updateStale();
    void showHelp(bool manual);
    void setCurrentFile(const QString &path);
    struct OpenedFile;
    void showOpened(const QString &path, const OpenedFile &file);
    void updateRecentFiles();
    // Designs off the GUI thread: afresh, or on a file's chosen values.
    // as_chosen: the entries are a what-if, taken as they stand (changes then, not a file's).
    void start(const core::DesignSettings &settings, const Entries &entries, bool as_chosen = false);
    // A chosen value typed into the parts list: the results follow it, as one undoable step.
    void editValue(int row, const QString &text);
    void recordInputs();
    // Another of the search's best sets made the chosen one, as one undoable step.
    void pickAlternative(int index);
    // The part of a parts list row locked at its value in the inputs, for the next Design.
    void lockValue(int row);
    void resetHistory();
    void fitFolds(const core::DesignSettings &settings);
    // changes: a fresh design, which the saved file does not hold yet; what_if: values typed into the parts list.
    void apply(std::variant<Analysis, Unmet> result, bool changes, bool what_if = false);
    void showResults();
    void clearResults();
    void setBusy(bool busy);
    QTableView *currentView() const;
    SafetyView *madeSafety() const;  // nothing until its tab is first opened

    InputPanel *inputs_;
    Fold *search_fold_;
    Fold *board_fold_;
    Fold *boards_fold_;
    PlotWidget *plot_;
    PartsList *parts_;
    ResultModel *steps_;
    ResultModel *plot_table_;
    StepsPane *steps_pane_;
    QTableView *steps_view_;
    LazyPage *plot_page_;    // a QTableView of plot_table_
    LazyPage *safety_page_;  // a SafetyView
    QTabWidget *tabs_;
    QCheckBox *all_codes_;
    QCheckBox *percent_;
    QPushButton *design_button_;
    QLabel *status_;
    QProgressBar *progress_;
    QPushButton *cancel_button_;
    QTimer *busy_delay_;
    QUndoStack *undo_;
    PanelState panel_state_;  // the inputs as the last step of the history left them
    bool restoring_ = false;  // an undo or redo is setting the inputs
    QAction *design_action_ = nullptr;
    QAction *cancel_action_ = nullptr;
    QAction *save_action_ = nullptr;
    QAction *copy_action_ = nullptr;  // on every table, those made later too
    QAction *calculator_action_ = nullptr;
    QMenu *recent_menu_ = nullptr;
    QList<QAction *> report_actions_;  // want results to report

    // What one design shares with its job: the stop flag, the search's share done and the
    // boards drawn so far.
    struct Run {
        std::atomic<bool> cancel{false};
        std::atomic<std::uint64_t> boards_done{0};
        std::atomic<std::uint32_t> search_permille{0};  // of the sets the search has ruled on
        std::uint64_t boards = 0;
    };
    std::shared_ptr<Run> run_;
    QTimer *progress_timer_;

    std::optional<Analysis> analysis_;
    QString path_;
    // The file as opened, saved as it is while its own results have not been worked out again
    // (a cancelled open), so that Save does not drop the values it holds.
    QByteArray opened_text_;
    core::DesignSettings opened_settings_;
    unsigned generation_ = 0;  // a finished design is applied only if no later one was asked for
    unsigned open_generation_ = 0;  // the same for a file being read
    bool waiting_ = false;  // the latest design asked for has not finished
    bool stale_ = false;
    // What the file on disk holds (the new window's example while untitled): a design that
    // changes neither leaves the window unmodified.
    core::DesignSettings saved_settings_;
    std::optional<std::array<std::string, core::entry_count>> saved_entries_;
};

}  // namespace kavrel::designer
