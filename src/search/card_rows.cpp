#include "search/card_rows.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <functional>
#include <string_view>

namespace {

std::size_t hashOf(std::string_view name) {
    return std::hash<std::string_view>()(name);
}

// Appends text's UTF-8 bytes. A name with a surrogate (a letter past the first 65,536, or a lone
// half of one) is left to Qt, whose spelling of a lone half is the one the cache keeps.
void appendUtf8(std::string& to, const QString& text) {
    const std::size_t start = to.size();
    for (const QChar letter : text) {
        const char16_t unit = letter.unicode();
        if (unit < 0x80) {
            to += static_cast<char>(unit);
        } else if (unit < 0x800) {
            to += static_cast<char>(0xc0 | (unit >> 6));
            to += static_cast<char>(0x80 | (unit & 0x3f));
        } else if (!QChar::isSurrogate(unit)) {
            to += static_cast<char>(0xe0 | (unit >> 12));
            to += static_cast<char>(0x80 | ((unit >> 6) & 0x3f));
            to += static_cast<char>(0x80 | (unit & 0x3f));
        } else {
            const QByteArray encoded = text.toUtf8();
            to.resize(start);
            to.append(encoded.constData(), static_cast<std::size_t>(encoded.size()));
            return;
        }
    }
}

} // namespace

CardRows::CardRows(const QStringList& entries) {
    const auto count = static_cast<std::size_t>(entries.size());
    starts_.reserve(count + 1);
    names_.reserve(count * 24);
    for (const QString& entry : entries) {
        starts_.push_back(names_.size());
        appendUtf8(names_, entry);
    }
    starts_.push_back(names_.size());
    // At most half full, so a name not held is told after a probe or two.
    slots_.assign(std::bit_ceil(std::max<std::size_t>(2 * count, 16)), -1);
    mask_ = slots_.size() - 1;
    for (std::size_t row = 0; row < count; ++row) {
        const std::string_view name(names_.data() + starts_[row], starts_[row + 1] - starts_[row]);
        std::size_t slot = hashOf(name) & mask_;
        while (slots_[slot] >= 0) {
            const auto held = static_cast<std::size_t>(slots_[slot]);
            if (std::string_view(names_.data() + starts_[held],
                                 starts_[held + 1] - starts_[held]) == name)
                break; // the same name twice: the first row stands
            slot = (slot + 1) & mask_;
        }
        if (slots_[slot] < 0)
            slots_[slot] = static_cast<int>(row);
    }
}

int CardRows::find(QByteArrayView encodedName) const {
    const std::string_view name(encodedName.data(), static_cast<std::size_t>(encodedName.size()));
    for (std::size_t slot = hashOf(name) & mask_; slots_[slot] >= 0; slot = (slot + 1) & mask_) {
        const auto row = static_cast<std::size_t>(slots_[slot]);
        if (std::string_view(names_.data() + starts_[row], starts_[row + 1] - starts_[row]) == name)
            return slots_[slot];
    }
    return -1;
}
