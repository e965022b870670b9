#pragma once
// The calculator program as main runs it: its command line, then the start-up with the main
// form, filled in from the command line.

class TForm_Kavrel;

namespace kavrel::app {

struct CommandLine;

int RunCalculator(int argc, char **argv);

// Puts the texts and ticks the command line names into the form, and, when it names any,
// calculates once the message loop runs, as a click on Calculate would.
void FillIn(TForm_Kavrel &form, const CommandLine &line);

}  // namespace kavrel::app
