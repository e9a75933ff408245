#pragma once

class Printers;
class Prompts;

// The printer set-up: a message when no printer is installed, the set-up dialog otherwise.
void showPrinterSetup(Printers& printers, Prompts& prompts);
