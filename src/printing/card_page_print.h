#pragma once

class CardPage;
class PrintJob;

// Prints the card page as one page stretched over the whole printable area (its proportions are
// not kept), drawn at the printer's own resolution; grey when the page is.
void printCardPage(PrintJob& job, const CardPage& page);
