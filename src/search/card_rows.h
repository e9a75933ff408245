#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// The row of each card file name in a list, found by the name's UTF-8 bytes as the text cache
// keeps them. Made at the start of every warm search while its other workers wait, so the names
// go into one block and one table rather than a string and a node each.
class CardRows {
public:
    explicit CardRows(const QStringList& entries);

    // The first row of the name; -1 when the list does not hold it.
    int find(QByteArrayView encodedName) const;

private:
    std::string names_;               // every name's UTF-8 bytes, one after another
    std::vector<std::size_t> starts_; // where each row's name starts; one more at the end
    std::vector<int> slots_;          // rows by their names' hash; -1 where none is
    std::size_t mask_ = 0;
};
