#pragma once
// The application object: owns Qt's application and every form, runs the message loop, and
// shows exceptions that handlers let escape.

#include "vcl/classes.h"

#include <QString>
#include <exception>
#include <memory>
#include <vector>

class QApplication;
class TForm;

class TApplication {
public:
    TApplication(int &argc, char **argv);  // becomes the global Application
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    void Initialize();

    // Creates a form the application owns; reference is set before its OnCreate runs and is
    // null if the construction fails. The first form created is the main form.
    template <class Form> void CreateForm(Form *&reference)
    {
        reference = nullptr;
        auto form = std::make_unique<Form>();
        reference = form.get();
        Adopt(std::move(form));
    }

    // Shows the main form and runs the message loop until it is closed.
    void Run();

    void ShowException(const std::exception &error);

    // The icon of every window the application shows.
    void SetIcon(const QString &resource);

    TForm *MainForm() const { return main_form_; }

    // The title of the application rather than of a window: the caption of every message box
    // and the name task bars and switchers show.
    QString Title() const { return title_; }
    void SetTitle(const QString &title);

private:
    void Adopt(std::unique_ptr<TForm> form);

    int &argc_;
    char **argv_;
    std::unique_ptr<QApplication> qt_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *main_form_ = nullptr;
    QString title_;
};

extern TApplication *Application;
