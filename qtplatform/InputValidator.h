#pragma once

#include <QValidator>

namespace talvir::gui {

// Refuses, typed or pasted, any character that Windows-1251 cannot represent, so the
// input line never turns one into "?".
class Cp1251Validator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace talvir::gui
