#pragma once

#include <QString>

// The silenced tips, one "id=true|false" line each, kept in "tipfile.txt"
// in the program's folder. Lines of other tips survive every rewrite.
namespace Dicas {

QString arquivo();
// True when the user silenced this tip for good. A missing file silences
// nothing; an unreadable one throws std::runtime_error.
bool silenciada(const QString& id);
// Stores "false" when naoexibir is set and "true" otherwise, exactly as the
// check box handler asks (it passes "not checked"). Written atomically.
void atualizar(const QString& id, bool naoexibir);

} // namespace Dicas
