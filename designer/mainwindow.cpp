/*
 * Runs the designer's main window, where the input panel's settings go to a worker thread and the
 * analysis that comes back fills the plot, the tables and the parts list. Pressing Design, opening
 * a file with chosen values, editing a part and picking an alternative all go through start, whose
 * result reaches apply on the GUI thread; apply stores it in analysis_ and showResults draws it.
 * Report, calculator and hand-on exports read analysis_ with its own settings, not the panel's,
 * and updateStale marks it once the two differ. Counters number the runs and the file reads, so
 * that a late result is dropped. The saved_ members hold what the file has, for apply to compare.
 */
#include "mainwindow.h"

#include "exportnames.h"
#include "helpdialogs.h"
#include "inputpanel.h"
#include "fold.h"
#include "lazypage.h"
#include "partslist.h"
#include "stepspane.h"
#include "report.h"
#include "calculation/fixed_text.h"
#include "designfile/exports.h"
#include "engine/value_text.h"
#include "engine/input_file.h"
#include "options/command_line.h"
#include "plotwidget.h"
#include "resultmodel.h"
#include "safetyview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <set>

namespace kavrel::designer {

namespace {

// Six entries keep each recent file's menu key a single digit, 1 to 6.
constexpr int max_recent = 6;
constexpr int busy_after_ms = 150;  // a design quicker than this shows no busy indicator
const QString design_filter = QObject::tr("Kavrel designs (*.kavrel.json);;All files (*)");

// The three steps stop at the first failure. After a failed open or a short write commit is not
// reached, and the QSaveFile discards its temporary file as it goes out of scope. The error text
// is set only when the result is false, and the pointer must not be null.
bool write_file(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);  // the old file stays whole until the new one is complete
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

// Each text becomes one argument of the list given to QProcess, which passes them on without a
// shell, so none needs quoting.
QStringList calculator_arguments(const std::array<std::string, core::entry_count> &texts,
                                 const core::Switches &closed)
{
    QStringList out;
    for (const std::string &argument : options::window_arguments(texts, closed))
        out << QString::fromStdString(argument);
    return out;
}

// Builds the widgets first, then the timers, the undo stack and the actions, and connects them
// after that. The call of newFile stays last: it fills the inputs, clears the tables, the plot and
// the parts list and disables actions, so it needs all of these to exist.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    startProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    reportProblem = [this](const QString &title, const QString &text) {
        QMessageBox::warning(this, title, text);
    };
    // A cancelled dialog gives an empty string, and the callers stop on it.
    askSavePath = [this](const QString &title, const QString &suggested, const QString &filter) {
        QFileDialog dialog(this, title, suggested, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog adds the extension before it asks about overwriting, so it asks of the real name.
        dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
        dialog.selectFile(suggested);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
    // Called on a pool thread by start, so whatever is put here must not touch a widget. Sets
    // tried by hand do not come this way: start calls analyse for them itself.
    designJob = [](const core::DesignSettings &s, const Entries &entries, const core::MonteCarloControl &control) {
        return analyse(s, entries, control);
    };

    // Made without a parent; the scroll area takes ownership of it in setWidget below.
    inputs_ = new InputPanel;
    search_fold_ = new Fold(inputs_->searchGroup(), QStringLiteral("search"));
    board_fold_ = new Fold(inputs_->boardGroup(), QStringLiteral("board"));
    boards_fold_ = new Fold(inputs_->boardsGroup(), QStringLiteral("boards"));

    design_button_ = new QPushButton(tr("Desi&gn"));
    design_button_->setDefault(true);
    auto *left = new QWidget;
    auto *left_layout = new QVBoxLayout(left);
    auto *scroll = new QScrollArea;
    scroll->setWidget(inputs_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Never needed where the window has room; on a screen too small for the column (1280x800
    // at twice the size) the fields scroll instead of being cut off at their right edge.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Its fields' width, where the screen leaves the results room beside it.
    const int screen_width = screen() ? screen()->availableGeometry().width() : 1100;
    // The scroll bar's width is added so that its appearance covers no field. The cap is two
    // fifths of the screen: on one 640 wide the column asks for at most 256, which leaves 384 for
    // the results.
    scroll->setMinimumWidth(std::min(inputs_->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width(),
                                     screen_width * 2 / 5));
    left_layout->addWidget(scroll);
    left_layout->addWidget(design_button_);

    plot_ = new PlotWidget;
    steps_ = new ResultModel(this);
    // Belongs to the window and not to its tab: showResults fills it whether or not the tab has
    // been opened, so the view made later finds the current rows in it.
    plot_table_ = new ResultModel(this);
    steps_pane_ = new StepsPane(steps_);
    steps_view_ = steps_pane_->view();
    // The tabs behind the steps are made when first opened, with the results shown by then.
    plot_page_ = new LazyPage([this] {
        // No data has to be given here, as the model is already filled. The columns are fitted
        // because showResults does that only for a view that exists by then.
        QTableView *view = results_view(new SortedResults(plot_table_, false), tr("Plot data"));
        view->addAction(copy_action_);
        view->resizeColumnsToContents();
        return view;
    });
    safety_page_ = new LazyPage([this] {
        auto *safety = new SafetyView;
        for (QTableView *view : safety->views())
            view->addAction(copy_action_);
        // This view has no model that the window keeps filled, so results that came before the tab
        // was opened are handed over now, together with their stale mark. Later ones reach it
        // through madeSafety.
        if (analysis_)
            safety->setAnalysis(*analysis_, all_codes_->isChecked());
        safety->setStale(stale_);
        return safety;
    });
    tabs_ = new QTabWidget;
    // Letters apart from the inputs' beside them (see the inputs' table of keys).
    tabs_->addTab(steps_pane_, tr("Ste&ps"));
    tabs_->addTab(plot_page_, tr("P&lot data"));
    tabs_->addTab(safety_page_, tr("Safet&y"));
    all_codes_ = new QCheckBox(tr("Show all %1 &codes").arg(core::switch_states));
    percent_ = new QCheckBox(tr("Sho&w errors in %"));
    percent_->setToolTip(tr("The plot shows each code's error from its target, where every band is visible"));
    auto *results = new QWidget;
    auto *results_layout = new QVBoxLayout(results);
    results_layout->setContentsMargins(0, 0, 0, 0);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(all_codes_);
    boxes->addWidget(percent_);
    boxes->addStretch(1);
    results_layout->addLayout(boxes);
    results_layout->addWidget(tabs_);
    // The parts to fit stay in sight beside the plot, whichever table is shown below.
    parts_ = new PartsList;
    auto *top = new QSplitter;
    top->addWidget(plot_);
    top->addWidget(parts_);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    top->setSizes({420, 300});
    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(top);
    right->addWidget(results);
    right->setStretchFactor(0, 2);
    right->setStretchFactor(1, 3);
    auto *split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    // With factor 0 the input column keeps its width when the window grows, and the results take
    // all the extra room.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({400, 700});
    right->setSizes({340, 380});
    setCentralWidget(split);

    status_ = new QLabel;
    progress_ = new QProgressBar;
    progress_->setRange(0, 0);  // busy, not a fraction
    progress_->setMaximumWidth(160);
    progress_->setAccessibleName(tr("Designing"));
    cancel_button_ = new QPushButton(tr("Cancel"));
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_button_);
    progress_->hide();
    cancel_button_->hide();
    busy_delay_ = new QTimer(this);
    busy_delay_->setSingleShot(true);
    busy_delay_->setInterval(busy_after_ms);
    // A design that ends within the delay has this timer stopped by setBusy before it fires, so
    // the bar and the button do not flash up. The Cancel action in the menu does not wait for it
    // and works from the start of the run.
    connect(busy_delay_, &QTimer::timeout, this, [this] {
        progress_->show();
        cancel_button_->show();
        progress_timer_->start();
    });
    progress_timer_ = new QTimer(this);
    progress_timer_->setInterval(100);
    connect(progress_timer_, &QTimer::timeout, this, [this] {
        if (!run_)
            return;
        // The search's share of the sets, then the boards' once they are being drawn.
        const std::uint64_t boards = run_->boards_done.load();
        // Progress is counted in thousandths: 250 of 2000 boards gives 125. The check for zero
        // boards guards the division. While both counters are still zero neither branch runs and
        // the bar keeps its busy look; once boards are drawn they take over from the search's
        // share.
        if (run_->boards > 0 && boards > 0) {
            progress_->setRange(0, 1000);
            progress_->setValue(static_cast<int>(boards * 1000 / run_->boards));
        } else if (const std::uint32_t searched = run_->search_permille.load(); searched > 0) {
            progress_->setRange(0, 1000);
            progress_->setValue(static_cast<int>(searched));
        }
    });

    undo_ = new QUndoStack(this);
    // Needs undo_, steps_view_ and parts_, which it uses at once. It also sets copy_action_, which
    // the makers of the two lazy tabs read when they run, so it has to come before either tab can
    // be opened.
    createActions();
    connect(parts_->model(), &ResultModel::edited, this, &MainWindow::editValue);
    connect(parts_, &PartsList::alternativePicked, this, &MainWindow::pickAlternative);
    connect(parts_, &PartsList::lockRequested, this, &MainWindow::lockValue);
    connect(design_button_, &QPushButton::clicked, this, &MainWindow::design);
    connect(cancel_button_, &QPushButton::clicked, this, &MainWindow::cancelDesign);
    connect(inputs_, &InputPanel::changed, this, [this] {
        // Set while undo, redo or lockValue fills several fields. Without this each field would
        // push a history step of its own, and an undo would record itself as a new change.
        if (restoring_)
            return;
        setWindowModified(true);
        recordInputs();
        updateStale();
    });
    // The field Tab or a letter moves to is scrolled into sight, so nothing is typed unseen.
    connect(qApp, &QApplication::focusChanged, this, [this, scroll](QWidget *, QWidget *now) {
        // The signal is the whole application's, so the focus may have gone to a dialog, to
        // another part of the window or, with a null pointer, out of the program; only fields of
        // the panel scroll the column.
        if (now && inputs_->isAncestorOf(now))
            scroll->ensureWidgetVisible(now, 8, 24);
    });
    // Changing the codes shown refills every table, while the percent box touches the plot alone.
    // This makes showResults a slot that can run before there are any results.
    connect(all_codes_, &QCheckBox::toggled, this, &MainWindow::showResults);
    connect(percent_, &QCheckBox::toggled, plot_, &PlotWidget::setPercent);

    // The whole window and its frame on the screen, 1024x700 included, and a small or greatly
    // scaled one too (1280x800 at twice the size is 640x400): the minimum gives way to it.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1100, 760);
    // On a screen of 640x400 this gives 624x360; on a large one it is 720x480. The amounts taken
    // off leave room for the window's frame.
    setMinimumSize(std::min(720, room.width() - 16), std::min(480, room.height() - 40));
    const QSettings settings;
    // On a first run the setting is empty and restoreGeometry returns false, so the default size
    // applies, again no larger than the screen allows.
    if (!restoreGeometry(settings.value("geometry").toByteArray()))
        resize(std::min(1100, room.width() - 16), std::min(720, room.height() - 40));
    restoreState(settings.value("windowState").toByteArray());
    newFile();
}

// Only asks the job to stop and does not wait for it. The job shares ownership of the Run, so the
// flag and the counters stay valid after the window has gone. The watchers are the window's
// children and are deleted with it, so no late result calls into it.
MainWindow::~MainWindow()
{
    // A design still running would keep the program alive after its window is gone: the
    // thread pool waits for its jobs at exit.
    if (run_)
        run_->cancel = true;
}

// The actions gathered in report_actions_ need results: showResults and clearResults switch them
// on and off together. A new action that reads analysis_ belongs in that list. The plot and table
// exports are not in it and stay enabled without results.
void MainWindow::createActions()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), QKeySequence::New, this, [this] {
        if (maybeSave())
            newFile();
    });
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &MainWindow::open);
    recent_menu_ = file->addMenu(tr("Open &Recent"));
    save_action_ = file->addAction(tr("&Save"), QKeySequence::Save, this, &MainWindow::save);
    // Not QKeySequence::SaveAs: some desktops give it no key at all.
    file->addAction(tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, &MainWindow::saveAs);
    file->addSeparator();
    QMenu *exports = file->addMenu(tr("&Export"));
    report_actions_ << exports->addAction(tr("&Report as PDF..."), this, &MainWindow::exportReport);
    exports->addAction(tr("Plot as &SVG..."), this, [this] { exportPlot(PlotFormat::svg); });
    exports->addAction(tr("Plot as &PNG..."), this, [this] { exportPlot(PlotFormat::png); });
    exports->addAction(tr("Table as &CSV..."), this, [this] { exportTable(TableFormat::csv); });
    exports->addAction(tr("Table as &JSON..."), this, [this] { exportTable(TableFormat::json); });
    exports->addSeparator();
    report_actions_ << exports->addAction(tr("&Bill of materials..."), this,
                                          [this] { exportDesign(HandOn::bill_of_materials); });
    report_actions_ << exports->addAction(tr("SPICE &deck..."), this, [this] { exportDesign(HandOn::spice_deck); });
    report_actions_ << file->addAction(tr("&Print..."), QKeySequence::Print, this, &MainWindow::printReport);
    file->addSeparator();
    // Quitting goes through close, so closeEvent can offer to save a changed design and keep the
    // window open.
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    QAction *undo = undo_->createUndoAction(this, tr("&Undo"));
    undo->setShortcuts(QKeySequence::Undo);
    QAction *redo = undo_->createRedoAction(this, tr("&Redo"));
    // Ctrl+Shift+Z everywhere, and the desktop's own key where it has another (Ctrl+Y).
    QList<QKeySequence> redo_keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    // The desktop's list may hold Ctrl+Shift+Z too, and the check keeps it from being entered
    // twice.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redo_keys.contains(key))
            redo_keys << key;
    }
    redo->setShortcuts(redo_keys);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    // From anywhere by keyboard: the parts list is many fields away from the inputs by Tab.
    QAction *try_value = edit->addAction(tr("Try another &value"), QKeySequence(Qt::Key_F2), this, [this] {
        QTableView *view = parts_->view();
        if (!analysis_ || view->model()->rowCount() == 0)
            return;
        // With no part chosen yet the editor opens on the first row; the check above has made sure
        // that there is one.
        const int row = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
        view->setFocus(Qt::ShortcutFocusReason);
        view->setCurrentIndex(view->model()->index(row, 1));  // the value as written: 4k7
        view->edit(view->currentIndex());
    });
    report_actions_ << try_value;
    QAction *copy = copy_action_ = edit->addAction(tr("&Copy rows"), QKeySequence::Copy, this, &MainWindow::copySelection);
    for (QTableView *view : {steps_view_, parts_->view()})
        view->addAction(copy);
    // The window carries the action as well as the tables, so the key works wherever the focus is
    // inside it, but not in a dialog, which is a window of its own. A text field with the focus
    // claims the key for its own selection.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copy);

    QMenu *run = menuBar()->addMenu(tr("&Design"));
    design_action_ = run->addAction(tr("&Design"), this, &MainWindow::design);
    design_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::Key_F5)});
    cancel_action_ = run->addAction(tr("&Cancel"), this, &MainWindow::cancelDesign);
    cancel_action_->setShortcut(QKeySequence(Qt::Key_Escape));
    // setBusy enables it for the length of a run only, so at other times Escape is left to
    // whatever has the focus, such as an open editor in the parts list.
    cancel_action_->setEnabled(false);
    run->addSeparator();
    calculator_action_ = run->addAction(tr("Open in &Kavrel"), this, &MainWindow::openInCalculator);
    calculator_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    calculator_action_->setToolTip(tr("The calculator with these six values and the switches of the chosen step"));
    calculator_action_->setEnabled(false);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&Manual"), QKeySequence::HelpContents, this, [this] { showHelp(true); });
    help->addAction(tr("&Keyboard shortcuts"), this, [this] { showHelp(false); });
    help->addSeparator();
    help->addAction(tr("&About Kavrel Designer"), this, [this] {
        QMessageBox::about(this, tr("About Kavrel Designer"),
                           tr("<p><b>Kavrel Designer</b> %1</p><p>Standard resistor values for an "
                              "adjustable regulator with switched steps, their worst case and "
                              "their load.</p>")
                               .arg(QApplication::applicationVersion()));
    });
    updateRecentFiles();
}

// Drops the present design without asking, so the menu action calls maybeSave first. resetHistory
// and setCurrentFile come after setSettings: the first takes the filled fields as the start of the
// history, the second clears any modified mark left by filling them. With opened_text_ empty,
// saveFile has no earlier bytes to write back.
void MainWindow::newFile()
{
    const core::DesignSettings example = core::example_settings();
    inputs_->setSettings(example);
    fitFolds(example);
    resetHistory();
    clearResults();
    opened_text_.clear();
    saved_settings_ = example;
    saved_entries_.reset();
    setCurrentFile(QString());
}

// The question about unsaved changes comes before the file dialog, because openFile itself does
// not ask.
void MainWindow::open()
{
    if (!maybeSave())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Open design"), QString(), design_filter);
    if (!path.isEmpty())
        openFile(path);
}

// What reading a file gave: its bytes and the document in them, or why not.
struct MainWindow::OpenedFile {
    QString unreadable;  // why the file cannot be read as a file (missing, a FIFO, too large), or empty
    QByteArray bytes;
    // Starts as an error, since a file that cannot be read at all leaves it unset; showOpened then
    // refuses the file and shows the text in unreadable instead.
    std::variant<core::DesignDocument, core::DocumentError> read = core::DocumentError{};
};

// Returns at once; the file is read and parsed on a pool thread and showOpened gets the outcome on
// the GUI thread. Each call takes a new number from open_generation_, so of two files opened in
// quick succession only the later one is shown, whichever read ends first. The signal is connected
// before setFuture, so that a very quick read is not missed.
void MainWindow::openFile(const QString &path)
{
    const unsigned generation = ++open_generation_;
    auto *watcher = new QFutureWatcher<OpenedFile>(this);
    const QString opening = tr("Opening %1...").arg(QFileInfo(path).fileName());
    // The status text is captured here, ahead of the line below that replaces it with the opening
    // message.
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, generation, path, opening, before = status_->text()] {
                watcher->deleteLater();
                if (generation != open_generation_)
                    return;
                // The earlier text is put back only if the opening message still stands; anything
                // written in the meantime is newer and stays.
                if (status_->text() == opening)
                    status_->setText(before);  // what a refused file leaves, as it was
                showOpened(path, watcher->result());
            });
    status_->setText(opening);
    // A file on a slow disk, or a large one that is not a design, must not hold the window.
    watcher->setFuture(QtConcurrent::run([path] {
        // Works on its own copy of the path and returns everything by value, so the pool thread
        // shares nothing with the window.
        OpenedFile opened;
        const auto file = core::read_input_file(QFile::encodeName(path).toStdString(), core::design_file_max_bytes);
        if (const auto *refused = std::get_if<core::FileRefusal>(&file)) {
            opened.unreadable = QString::fromStdString(refused->reason);
            return opened;
        }
        const std::string &text = std::get<std::string>(file);
        opened.bytes = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        opened.read = core::read_design_file(text);
        return opened;
    }));
}

// A refused file leaves the present design, its results and its history as they were. For a good
// one the order counts: a running design is cancelled first, so its result cannot land in the new
// file; the fields are filled before the folds and the history read them; and the run starts last,
// after clearResults has emptied the window and setCurrentFile has set the path_ that apply names
// in its message.
void MainWindow::showOpened(const QString &path, const OpenedFile &opened)
{
    const QString name = QFileInfo(path).fileName();
    const auto *error = std::get_if<core::DocumentError>(&opened.read);
    if (!opened.unreadable.isEmpty() || error) {
        reportProblem(tr("Cannot open the design"),
                      tr("%1: %2").arg(name, opened.unreadable.isEmpty() ? QString::fromStdString(error->message)
                                                                         : opened.unreadable));
        emit openFinished(false);
        return;
    }
    // The file is whole and its chosen values meet its targets (the reader checks both), so
    // from here on nothing can refuse it; its results are worked out off the GUI thread.
    const auto &doc = std::get<core::DesignDocument>(opened.read);
    cancelDesign();
    inputs_->setSettings(doc.settings);
    fitFolds(doc.settings);
    resetHistory();
    clearResults();
    // The bytes as read are kept beside the settings they gave, so that saveFile can write an
    // unchanged design back exactly.
    opened_text_ = opened.bytes;
    opened_settings_ = doc.settings;
    saved_settings_ = doc.settings;
    saved_entries_ = doc.entries;
    setCurrentFile(path);
    // Without as_chosen this run counts as no change: apply reports the file as opened and does
    // not mark the window modified. A file without chosen values waits for Design instead.
    if (doc.entries)
        start(doc.settings, doc.entries);
    status_->setText(doc.entries ? tr("Opened %1.").arg(name) : tr("Opened %1: press Design for its results.").arg(name));
    emit openFinished(true);
}

// False means that nothing was saved, through a cancelled dialog, a bad input or a failed write.
// maybeSave passes this on, so closing or opening then stops and the design is kept.
bool MainWindow::save()
{
    return path_.isEmpty() ? saveAs() : saveFile(path_);
}

bool MainWindow::saveAs()
{
    QString path = askSavePath(tr("Save design"), suggested_design(path_, QSettings().value("designFolder").toString()),
                               design_filter);
    if (path.isEmpty())
        return false;
    // A name such as divider.json is kept as it is, while divider.txt becomes
    // divider.txt.kavrel.json.
    if (!path.endsWith(QStringLiteral(".json")))
        path += QStringLiteral(".kavrel.json");
    QSettings().setValue("designFolder", QFileInfo(path).absolutePath());
    return saveFile(path);
}

// Bad inputs are refused before the file is touched, with the focus moved to the field at fault.
// path_ and the saved_ members change only after the write has succeeded, so a failed save leaves
// the window modified and its name as it was.
bool MainWindow::saveFile(const QString &path)
{
    const auto settings = inputs_->settings();
    if (const auto *bad = std::get_if<InputError>(&settings)) {
        reportProblem(tr("Cannot save the design"), bad->message);
        bad->field->setFocus();
        return false;
    }
    const auto &s = std::get<core::DesignSettings>(settings);
    // Results go in only while they are the inputs' own.
    const core::Design *design = analysis_ && analysis_->settings == s ? &analysis_->design : nullptr;
    // Covers a save made while an opened file's results are still being worked out, or before its
    // first design. There are no results to write then, and text made from the settings alone
    // would drop the chosen values in the file; its own bytes keep them.
    const bool as_opened = !design && !opened_text_.isEmpty() && opened_settings_ == s;
    const QByteArray text = as_opened ? opened_text_ : QByteArray::fromStdString(core::design_file_text(s, design));
    QString error;
    if (!write_file(path, text, &error)) {
        reportProblem(tr("Cannot save the design"), tr("%1: %2").arg(QFileInfo(path).fileName(), error));
        return false;
    }
    saved_settings_ = s;
    // Records the chosen values the file now holds: those of the results written, the ones already
    // known when the opened bytes went back, or none. apply compares new results with this to
    // decide whether there is something to save.
    saved_entries_ = design ? std::optional(design->texts) : (as_opened ? saved_entries_ : std::nullopt);
    setCurrentFile(path);
    status_->setText(tr("Saved %1.").arg(QFileInfo(path).fileName()));
    return true;
}

// True means that the caller may drop the present design: it was unchanged, has been saved or was
// given up by the user. Choosing Save and then cancelling the file dialog gives false.
bool MainWindow::maybeSave()
{
    if (!isWindowModified())
        return true;
    const auto answer = QMessageBox::warning(this, tr("Kavrel Designer"),
                                             tr("The design has been changed.\nDo you want to save it?"),
                                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

// Called at the end of loading and saving, because it clears the modified mark. An empty path
// stands for a new design, which gets a title but no place among the recent files.
void MainWindow::setCurrentFile(const QString &path)
{
    path_ = path;
    setWindowModified(false);
    const QString shown = path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName();
    // Qt shows its modified mark in place of [*] while the window is modified and leaves it out
    // otherwise.
    setWindowTitle(tr("%1[*] - Kavrel Designer").arg(shown));
    if (path.isEmpty())
        return;
    QSettings settings;
    QStringList recent = settings.value("recentFiles").toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Taking the path out before putting it in front moves a known file up instead of listing it
    // twice: A, B, C with C opened again becomes C, A, B. The path is made absolute so that the
    // same file named from another folder still matches.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > max_recent)
        recent.removeLast();
    settings.setValue("recentFiles", recent);
    updateRecentFiles();
}

// Rebuilds the whole menu from the stored settings, so the call at the end of createActions
// already shows the files of earlier sessions.
void MainWindow::updateRecentFiles()
{
    recent_menu_->clear();
    const QStringList recent = QSettings().value("recentFiles").toStringList();
    for (int k = 0; k < recent.size(); ++k) {
        const QString path = recent[k];
        recent_menu_->addAction(tr("&%1 %2").arg(k + 1).arg(QFileInfo(path).fileName()), this, [this, path] {
            if (maybeSave())
                openFile(path);
        });
    }
    recent_menu_->setEnabled(!recent.isEmpty());
}

// The panel is read anew at each press. A bad input starts nothing: its message is shown, the
// field gets the focus and its text is selected, ready to be typed over. The empty second argument
// asks start for newly designed values.
void MainWindow::design()
{
    const auto settings = inputs_->settings();
    if (const auto *bad = std::get_if<InputError>(&settings)) {
        reportProblem(tr("Cannot design"), bad->message);
        bad->field->setFocus();
        // The field at fault can also be a widget without text to select, hence the cast.
        if (auto *edit = qobject_cast<QLineEdit *>(bad->field))
            edit->selectAll();
        return;
    }
    start(std::get<core::DesignSettings>(settings), std::nullopt);
}

// Serves three cases. No entries asks for a new design, entries alone are the values stored in an
// opened file, and entries with as_chosen are a set tried by hand, picked from the alternatives or
// brought back by undo. At most one run counts: a new one overtakes the one before, whose result
// is then ignored.
void MainWindow::start(const core::DesignSettings &chosen, const Entries &entries, bool as_chosen)
{
    // The number is what makes an old result void. The cancel flag below only asks the old job to
    // stop early, and it may still finish and signal.
    const unsigned generation = ++generation_;
    if (run_)
        run_->cancel = true;  // an earlier design still drawing boards has been overtaken
    run_ = std::make_shared<Run>();
    run_->boards = chosen.monte_carlo ? chosen.monte_carlo->boards : 0;
    auto *watcher = new QFutureWatcher<std::variant<Analysis, Unmet>>(this);
    // False only for the values of an opened file, which are no change to the design; apply takes
    // it as its argument changes.
    const bool fresh = !entries.has_value() || as_chosen;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, fresh, as_chosen] {
        watcher->deleteLater();
        // The busy state is left alone in this case: it belongs to the later run, or cancelDesign
        // has already cleared it.
        if (generation != generation_)
            return;  // cancelled, or overtaken by a later design
        setBusy(false);
        apply(watcher->result(), fresh, as_chosen);
    });
    setBusy(true);
    status_->setText(tr("Designing..."));
    // The job holds the run it reports to, so a cancelled job's counters outlive the window's.
    watcher->setFuture(QtConcurrent::run([job = designJob, chosen, entries, as_chosen, run = run_] {
        const core::MonteCarloControl control{&run->cancel, &run->boards_done, &run->search_permille};
        // designJob has no parameter for as_chosen, so a tried set goes straight to analyse.
        return as_chosen ? analyse(chosen, entries, control, true) : job(chosen, entries, control);
    }));
}

// The search group is judged from the panel's fields and the other two from the settings given, so
// the panel must have been filled with these same settings before the call.
void MainWindow::fitFolds(const core::DesignSettings &settings)
{
    search_fold_->fit(inputs_->searchLimitsUsed());
    board_fold_->fit(settings.board.has_value());
    boards_fold_->fit(settings.monte_carlo.has_value());
}

// Captures the fields as they are now, so the next call of recordInputs compares against this
// point and not against the design that was replaced.
void MainWindow::resetHistory()
{
    undo_->clear();
    panel_state_ = capture(inputs_);
}

// Compares the fields with the state recorded last and pushes the pair as one undo step. A signal
// that left the values as they were records nothing.
void MainWindow::recordInputs()
{
    PanelState now = capture(inputs_);
    if (now == panel_state_)
        return;
    // Given to the command for undo and redo. The flag keeps the fields' own signals from being
    // recorded while they are set, and the state is captured again afterwards, so that the next
    // comparison starts from what the panel really holds.
    auto apply = [this](const PanelState &state) {
        restoring_ = true;
        restore(inputs_, state);
        restoring_ = false;
        panel_state_ = capture(inputs_);
        setWindowModified(true);
        updateStale();
    };
    // The one control changed, so that its keystrokes in a row merge into one step.
    int control = -1;
    for (qsizetype k = 0; k < now.values.size() && k < panel_state_.values.size(); ++k) {
        if (now.values[k] != panel_state_.values[k])
            control = control < 0 ? static_cast<int>(k) : -2;
    }
    // The push comes before the recorded state is replaced, as the command takes both states: the
    // old one to go back to and the new one to repeat.
    undo_->push(new InputCommand(panel_state_, now, control, apply));
    panel_state_ = std::move(now);
}

// The row counts the results' values, and one outside them, or an edit without results, is
// ignored. A text that is no value or lies outside the part's range, whose two ends are allowed,
// is reported and changes nothing. An accepted one becomes an undo step over the whole set of
// texts, not over the one part.
void MainWindow::editValue(int row, const QString &text)
{
    if (!analysis_ || row < 0 || row >= static_cast<int>(analysis_->design.values.size()))
        return;
    const core::Entry entry = analysis_->design.values[static_cast<std::size_t>(row)].entry;
    const QString name = QString::fromLatin1(core::name_of(entry));
    const auto ohm = core::read_value(text.toStdString());
    const core::Range &range = core::info(entry).range;
    if (!ohm || *ohm < range.lower || *ohm > range.upper) {
        reportProblem(tr("Not a value for %1").arg(name),
                      tr("%1: \"%2\" is not a value from %3 to %4 ohm (written as %5).")
                          .arg(name, text, QString::fromStdString(core::plain(range.lower)),
                               QString::fromStdString(core::plain(range.upper)),
                               QString::fromLatin1(core::value_examples.data(), static_cast<qsizetype>(core::value_examples.size()))));
        return;
    }
    Chosen after = analysis_->design.texts;
    // The texts are indexed by the entry, not by the row. Writing the number anew makes spellings
    // alike: 4k7 and 4700 are the same number and give the same text, so typing a value over
    // itself ends at the check below without an undo step.
    after[static_cast<std::size_t>(entry)] = core::plain(*ohm);
    if (after == analysis_->design.texts)
        return;
    const core::DesignSettings settings = analysis_->settings;  // the results' own, not the panel's
    // Nothing here calls start directly: QUndoStack runs a command's redo as it is pushed, and the
    // command is given the call to make. The settings are captured by value, so undoing later
    // works out the old set for the inputs it belonged to, even if the panel has changed since.
    undo_->push(new ChosenCommand(analysis_->design.texts, after,
                                  tr("%1 of %2").arg(name, QString::fromStdString(core::value_code(*ohm).value_or(core::plain(*ohm)))),
                                  [this, settings](const Chosen &texts) { start(settings, texts, true); }));
}

// Only writes the part's present value into the inputs; no design is started, and the results
// shown turn stale until Design is pressed.
void MainWindow::lockValue(int row)
{
    if (!analysis_ || row < 0 || row >= static_cast<int>(analysis_->design.values.size()))
        return;
    const core::DesignedValue &v = analysis_->design.values[static_cast<std::size_t>(row)];
    const QString name = QString::fromLatin1(core::name_of(v.entry));
    // Written in the short code form where the value has one, else as the text the design holds.
    const QString value = QString::fromStdString(core::value_code(v.chosen).value_or(v.text));
    restoring_ = true;  // the fields below are set as one step
    if (v.entry == core::Entry::R1) {
        // R1 is kept by fixing it: the search locks only the lower resistors.
        inputs_->r1ModeField()->setCurrentIndex(0);
        inputs_->r1Field()->setText(value);
    } else {
        QStringList pairs;
        // Locks of other parts are kept and an older lock of this one is dropped, so each lock
        // from here appears once: locking A at 5k1 in "A=4k7, B=10k" gives "B=10k, A=5k1".
        // Comparing with the equals sign included keeps A from also removing a name that merely
        // begins with it.
        for (const QString &pair : inputs_->locksField()->text().split(',', Qt::SkipEmptyParts)) {
            if (!pair.trimmed().startsWith(name + '=', Qt::CaseInsensitive))
                pairs << pair.trimmed();
        }
        pairs << name + '=' + value;
        inputs_->locksField()->setText(pairs.join(QStringLiteral(", ")));
        inputs_->searchField()->setChecked(true);  // locks are kept by the exact search
        search_fold_->setFolded(false);             // where the lock now is
    }
    // One step of the history however many fields it set, and the results now stale.
    restoring_ = false;
    recordInputs();
    setWindowModified(true);
    updateStale();
}

// Works like editValue with a whole set at once: the texts are copied out, because the run that
// follows replaces analysis_, and picking the set already in use does nothing. The undo label
// counts from 1, so index 0 is called set 1.
void MainWindow::pickAlternative(int index)
{
    if (!analysis_ || index < 0 || index >= static_cast<int>(analysis_->design.alternatives.size()))
        return;
    const Chosen after = analysis_->design.alternatives[static_cast<std::size_t>(index)].texts;
    if (after == analysis_->design.texts)
        return;
    const core::DesignSettings settings = analysis_->settings;
    undo_->push(new ChosenCommand(analysis_->design.texts, after, tr("set %1").arg(index + 1),
                                  [this, settings](const Chosen &texts) { start(settings, texts, true); }));
}

// Does nothing when no run is awaited, so showOpened can call it in any case. Raising the number
// makes the finished handler drop the result even if the job ends before it sees the flag, and
// analysis_ is not touched, so the earlier results stay.
void MainWindow::cancelDesign()
{
    if (!waiting_)
        return;
    ++generation_;
    if (run_)
        run_->cancel = true;
    setBusy(false);
    status_->setText(tr("Design cancelled; the results shown are the earlier ones."));
}

// The cancel action follows at once, the bar and the button only when the delay runs out. At the
// end the delay is stopped first, so it cannot show them again after they are hidden.
void MainWindow::setBusy(bool busy)
{
    waiting_ = busy;
    cancel_action_->setEnabled(busy);
    if (busy) {
        busy_delay_->start();
    } else {
        busy_delay_->stop();
        progress_timer_->stop();
        // Back to the busy look, or the next run would open with the last fraction of this one.
        progress_->setRange(0, 0);
        progress_->hide();
        cancel_button_->hide();
    }
}

// Runs on the GUI thread for a result that has not been overtaken. Unmet targets end here with a
// message, and the earlier analysis and its tables stay as they are.
void MainWindow::apply(std::variant<Analysis, Unmet> result, bool changes, bool what_if)
{
    if (const auto *unmet = std::get_if<Unmet>(&result)) {
        status_->setText(tr("The targets cannot be met."));
        reportProblem(tr("The targets cannot be met"), QString::fromStdString(unmet->reason));
        return;
    }
    // Has to be taken out before analysis_ is assigned, which destroys the old design along with
    // its list.
    std::vector<core::FoundSet> sets;  // the search's, kept while a what-if tries one of them
    if (analysis_)
        sets = std::move(analysis_->design.alternatives);
    analysis_ = std::get<Analysis>(std::move(result));
    // A tried set that comes back without alternatives gets the earlier list, so the user can go
    // on picking from it. After an ordinary design an empty list stays empty.
    if (what_if && analysis_->design.alternatives.empty())
        analysis_->design.alternatives = std::move(sets);
    // Modified only where Save would write something the file lacks: other inputs, or chosen
    // values a saved file does not hold yet. An untitled window's designed results are worked
    // out again in a moment, so they alone are nothing to lose; values tried by hand are.
    if (changes && (analysis_->settings != saved_settings_ ||
                    ((what_if || !path_.isEmpty()) && saved_entries_ != std::optional(analysis_->design.texts))))
        setWindowModified(true);
    showResults();
    // The largest error by size over the targeted rows, whatever the box for all codes says:
    // errors of -1.2 and 0.8 give 1.2. A row without an error counts as 0.
    double worst = 0;
    for (const CodeRow &row : analysis_->rows)
        worst = std::max(worst, std::abs(row.error_pct.value_or(0)));
    const QString figure = QString::fromStdString(core::two_decimals(worst));
    QString text = changes ? tr("Designed: worst step error %1 %.").arg(figure)
                           : tr("Opened %1: worst step error %2 %.").arg(QFileInfo(path_).fileName(), figure);
    // A search stopped at its time limit says so, with what it proved.
    if (const auto &search = analysis_->design.search; search && !search->exact)
        text += ' ' + tr("Not proven best: the search stopped at its time limit; no set does better than %1 %.")
                          .arg(QString::fromStdString(core::fixed_text(search->lower_bound_pct, 4)));
    // Written after showResults, whose updateStale may put its own message in the same label.
    status_->setText(text);
    // Reached only when results are shown; unmet targets return earlier without this signal.
    emit designFinished();
}

// Draws analysis_ everywhere and can be repeated at will, as it is when the box for all codes is
// toggled. Without results it falls back to clearResults, which does not call it in turn.
void MainWindow::showResults()
{
    calculator_action_->setEnabled(analysis_.has_value());
    for (QAction *action : report_actions_)
        action->setEnabled(analysis_.has_value());
    if (!analysis_) {
        clearResults();
        return;
    }
    const auto &rows = all_codes_->isChecked() ? analysis_->all_codes : analysis_->rows;
    const auto &boards = analysis_->settings.monte_carlo;
    // Worked out once and used for both the plot and its table, so the two cannot disagree.
    const PlotData plotted = plot_data(rows, boards ? boards->band_pct : std::nullopt, analysis_->vout_limit_v);
    steps_->setTable(steps_table(rows, *analysis_));
    plot_table_->setTable(plot_table(plotted));
    plot_->setData(plotted);
    // The parts list takes a pointer into the window's own analysis_, so it has to be told
    // whenever that changes; clearResults passes null.
    parts_->setAnalysis(&*analysis_);
    if (SafetyView *safety = madeSafety())
        safety->setAnalysis(*analysis_, all_codes_->isChecked());
    steps_view_->resizeColumnsToContents();
    // The page's contents are null until the tab is first opened, and the cast passes null
    // through.
    if (auto *view = qobject_cast<QTableView *>(plot_page_->made()))
        view->resizeColumnsToContents();
    updateStale();
}

// Compares the panel with the settings the results were made for, not with a record of edits, so
// typing a change and undoing it makes the results current again. Inputs that cannot be read count
// as changed, and without results nothing is stale.
void MainWindow::updateStale()
{
    const auto now = inputs_->settings();
    const auto *valid = std::get_if<core::DesignSettings>(&now);
    stale_ = analysis_ && !(valid && *valid == analysis_->settings);
    for (ResultModel *model : {steps_, plot_table_})
        model->setStale(stale_);
    if (SafetyView *safety = madeSafety())
        safety->setStale(stale_);
    plot_->setStale(stale_);
    parts_->setStale(stale_);
    design_button_->setText(stale_ ? tr("Desi&gn: the inputs have changed") : tr("Desi&gn"));
    if (stale_)
        status_->setText(tr("The inputs have changed: press Design for their results."));
}

// Empties every view, then lets updateStale remove the stale marks, which it does because
// analysis_ is already gone. The status line is set after that so that it is the one left
// standing.
void MainWindow::clearResults()
{
    analysis_.reset();
    calculator_action_->setEnabled(false);
    for (QAction *action : report_actions_)
        action->setEnabled(false);
    for (ResultModel *model : {steps_, plot_table_})
        model->setTable({});
    plot_->setData({});
    parts_->setAnalysis(nullptr);
    if (SafetyView *safety = madeSafety())
        safety->clear();
    updateStale();
    status_->setText(tr("Press Design to find the standard values."));
}

// Gives the table of the tab in front, for copying and exporting. It goes through contents, which
// would make a lazy page if need be, so it never hands back the null of an unopened tab.
QTableView *MainWindow::currentView() const
{
    if (tabs_->currentWidget() == safety_page_)
        return safetyView()->currentView();
    if (tabs_->currentWidget() == plot_page_)
        return qobject_cast<QTableView *>(plot_page_->contents());
    return steps_view_;
}

// Makes the tab if it was not opened yet. Code that only refreshes results uses madeSafety
// instead, or each new design would build the tab and undo the saving.
SafetyView *MainWindow::safetyView() const
{
    return qobject_cast<SafetyView *>(safety_page_->contents());
}

// Null until the tab has been opened; callers skip it then, and the page's maker catches up with
// the current results later.
SafetyView *MainWindow::madeSafety() const
{
    return qobject_cast<SafetyView *>(safety_page_->made());
}

// Passes on the values of the results shown, even when the inputs have changed since, with the
// switches of the step that is current in the steps table.
void MainWindow::openInCalculator()
{
    if (!analysis_)
        return;
    core::Switches closed{};
    // Must be the same choice that showResults makes for the steps table, or the row number would
    // point to another step. If no row is current, or it lies beyond the list, the switches keep
    // their initial state.
    const auto &rows = all_codes_->isChecked() ? analysis_->all_codes : analysis_->rows;
    const std::vector<int> current = source_rows(steps_view_, true);
    if (!current.empty() && current.front() < static_cast<int>(rows.size()))
        closed = rows[static_cast<std::size_t>(current.front())].step.switches;
    // The calculator installed beside this program, or the one on the PATH.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/kavrel");
    const QString on_path = QStandardPaths::findExecutable(QStringLiteral("kavrel"));
    // The copy beside this program wins over one on the PATH, so an installed pair stays together.
    // The result is empty only if neither is found.
    const QString program = QFileInfo(beside).isExecutable() ? beside : on_path;
    if (program.isEmpty()) {
        reportProblem(tr("Cannot open Kavrel"),
                      tr("The calculator was not found: there is no %1, and no kavrel in the folders of PATH "
                         "(%2).").arg(QDir::toNativeSeparators(beside), qEnvironmentVariable("PATH")));
        return;
    }
    if (!startProgram(program, calculator_arguments(analysis_->design.texts, closed)))
        reportProblem(tr("Cannot open Kavrel"), tr("%1 was found but did not start.").arg(QDir::toNativeSeparators(program)));
}

void MainWindow::copySelection()
{
    // The parts list, where it has the keyboard, is copied as the list to buy; else the table below.
    QTableView *view = parts_->view()->hasFocus() ? parts_->view() : currentView();
    const auto *model = results_of(view);
    const std::vector<int> chosen = source_rows(view);
    const std::string text = tab_separated(model->table(), chosen);
    QApplication::clipboard()->setText(QString::fromStdString(text));
    status_->setText(chosen.empty() ? tr("Copied the whole table.") : tr("Copied %n row(s).", nullptr, static_cast<int>(chosen.size())));
}

// Shared by the exports. An empty result means cancelled. The folder is remembered under a key of
// its own, so exporting does not move the place where designs are saved.
QString MainWindow::chooseExport(const QString &title, const QString &what, const QString &extension,
                                 const QString &filter)
{
    QSettings settings;
    const QString chosen = askSavePath(title, suggested_export(path_, what, extension, settings.value("exportFolder").toString()),
                                       filter);
    if (chosen.isEmpty())
        return {};
    // The extension is settled here, after the dialog, so callers can write to the returned path
    // as it is.
    const QString path = with_extension(chosen, extension);
    settings.setValue("exportFolder", QFileInfo(path).absolutePath());
    return path;
}

void MainWindow::exportPlot(PlotFormat format)
{
    const bool svg = format == PlotFormat::svg;
    const QString path = chooseExport(tr("Export the plot"), QStringLiteral("plot"), svg ? QStringLiteral("svg") : QStringLiteral("png"),
                                      svg ? tr("SVG pictures (*.svg)") : tr("PNG pictures (*.png)"));
    if (path.isEmpty())
        return;
    QString error;
    PlotLook look = plot_->look();
    look.focused = -1;  // the readout is for the screen
    look.title = titleBlock();
    // A small plot is enlarged to at least 640x240, and the title gets 16 for each line and 6
    // more: a plot of 500x200 with three title lines is exported as 640x294.
    const QSize size = plot_->size().expandedTo(QSize(640, 240)) + QSize(0, 16 * static_cast<int>(look.title.size()) + 6);
    const PlotData shown = plot_->shown();
    if (!(svg ? save_plot_svg(shown, look, plot_->palette(), path, size, &error)
              : save_plot_png(shown, look, plot_->palette(), path, size, &error)))
        reportProblem(tr("Cannot export the plot"), error);
}

void MainWindow::exportTable(TableFormat format)
{
    const bool as_json = format == TableFormat::json;
    const auto *model = results_of(currentView());
    // Names the table in the suggested file name. The order of the tests matters: safetyView would
    // build its tab, and it is reached only when that tab is the one in front.
    const QString what = tabs_->currentWidget() == steps_pane_   ? QStringLiteral("steps")
                         : tabs_->currentWidget() == plot_page_ ? QStringLiteral("plot-data")
                         : currentView() == safetyView()->views()[1] ? QStringLiteral("transitions")
                                                                      : QStringLiteral("faults");
    const QString path = chooseExport(tr("Export the table"), what, as_json ? QStringLiteral("json") : QStringLiteral("csv"),
                                      as_json ? tr("JSON (*.json)") : tr("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // The table is read after the dialog has closed, so if a design finished in the meantime its
    // rows are the ones written.
    const std::string text = as_json ? json(model->table()) : csv(model->table());
    QString error;
    if (!write_file(path, QByteArray::fromStdString(text), &error))
        reportProblem(tr("Cannot export the table"), error);
}

// Both kinds are made from the settings stored with the results, so the file agrees with itself
// even when the panel has changed since. The check for results repeats what the disabled menu
// entry already ensures.
void MainWindow::exportDesign(HandOn kind)
{
    if (!analysis_)
        return;
    const bool bom = kind == HandOn::bill_of_materials;
    const QString path = bom ? chooseExport(tr("Export the bill of materials"), QStringLiteral("bom"),
                                            QStringLiteral("csv"), tr("CSV (*.csv)"))
                             : chooseExport(tr("Export the SPICE deck"), QStringLiteral("deck"),
                                            QStringLiteral("cir"), tr("SPICE decks (*.cir)"));
    if (path.isEmpty())
        return;
    const std::string text = bom ? core::bom_csv(analysis_->settings, analysis_->design)
                                 : core::spice_deck(analysis_->settings, analysis_->design);
    QString error;
    if (!write_file(path, QByteArray::fromStdString(text), &error))
        reportProblem(bom ? tr("Cannot export the bill of materials") : tr("Cannot export the SPICE deck"), error);
    else
        status_->setText(tr("Wrote %1.").arg(QFileInfo(path).fileName()));
}

// Null stands for no results, since the plot can be exported without any.
QStringList MainWindow::titleBlock() const
{
    return title_block(path_, analysis_ ? &*analysis_ : nullptr);
}

void MainWindow::exportReport()
{
    if (!analysis_)
        return;
    const QString path = chooseExport(tr("Export the report"), QStringLiteral("report"), QStringLiteral("pdf"),
                                      tr("PDF documents (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    // The paper the printer set-up chooses (A4 or Letter, as the desktop's region has it).
    const QPageSize paper = QPrinter().pageLayout().pageSize();
    // The first path is the file to write, the second the design's own, which is empty for an
    // untitled one.
    if (!write_report_pdf(path, path_, *analysis_, paper, &error))
        reportProblem(tr("Cannot export the report"), error);
    else
        status_->setText(tr("Wrote the report to %1.").arg(QFileInfo(path).fileName()));
}

void MainWindow::printReport()
{
    if (!analysis_)
        return;
    QPrinter printer;
    // Only the name is wanted here, so no folder is given; the last extension is taken off for the
    // title of the print job.
    printer.setDocName(QFileInfo(suggested_export(path_, QStringLiteral("report"), QStringLiteral("pdf"), {})).completeBaseName());
    // With no printer the dialog prints to a file: offered under the design's name where the
    // exports go, not as print.pdf in the home folder.
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(suggested_export(path_, QStringLiteral("report"), QStringLiteral("pdf"),
                                                   QSettings().value("exportFolder").toString()));
    // The dialog writes the user's choices into this same printer, which is then painted on;
    // cancelling leaves without printing.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!paint_report(printer, path_, *analysis_))
        reportProblem(tr("Cannot print the report"), tr("The printer could not be started."));
}

// Shows the window with show, which returns at once instead of waiting for it to be closed. The
// object names tell the two kinds of window apart.
void MainWindow::showHelp(bool manual)
{
    QDialog *window = manual ? text_window(this, tr("Kavrel Designer manual"), manual_text(), true)
                             : text_window(this, tr("Keyboard shortcuts"), shortcuts_text(this), false);
    window->setObjectName(manual ? QStringLiteral("manual") : QStringLiteral("shortcuts"));
    window->show();
}

// Ignoring the event keeps the window open when the user cancels or the save fails. The geometry
// and state are stored only on a real close, under the keys the constructor reads.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.setValue("geometry", saveGeometry());
    settings.setValue("windowState", saveState());
    event->accept();
}

}  // namespace kavrel::designer
