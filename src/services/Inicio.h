#pragma once
#include "data/DataModule.h"

#include <functional>
#include <memory>

namespace zentra {

// The data side of the start: checks the home, brings an older database up to
// date, creates the data module, checks the tables and indexes and reads the
// configuration. Answers nullptr and the message (naming the file or folder)
// when the home cannot be used; nothing is written in that case.
std::unique_ptr<TDm_ZENTRA> abrirBase(const DataHome& home, QString* erro,
                                      const std::function<void()>& mostrarEsperaAtualizacao = {});

} // namespace zentra
