#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <string>

// The card list's order: Czech as QCollator orders it, letter case ignored, names it holds equal
// ordered by their plain text. Names made only of the characters Czech names are usually made of
// (printable ASCII, the Czech and Slovak letters) get a short byte key of their own, which orders
// them as the collator does at a fraction of its cost; any other name is left to the collator.
// The own keys are checked against the collator once, and not used if it orders differently.
class CzechOrder {
public:
    CzechOrder();

    // Whether a comes before b.
    bool before(const QString& a, const QString& b) const;
    // Sorts names into the order.
    void sort(QStringList& names) const;

    // Appends name's own key to key and returns true; false, key unchanged, when the name has a
    // character the own keys leave to the collator. Two names with keys compare as their keys
    // do byte by byte, as unsigned bytes, the shorter first on a tie.
    static bool appendKey(QStringView name, std::string& key);

private:
    // The collator's order, ties included: negative, zero or positive.
    int compareByCollator(const QString& a, const QString& b) const;

    QCollator collator_;
};
