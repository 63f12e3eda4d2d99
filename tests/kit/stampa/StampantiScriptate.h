#pragma once

#include "kit/stampa/BackendStampanti.h"

#include <map>
#include <vector>

namespace pn::test {

// A printer back-end whose lists are written by the test: the configured printers and the
// toolkit's list may disagree, as they can on a real system. Raw jobs are recorded, never sent.
class StampantiScriptate : public BackendStampanti
{
public:
    std::vector<StampanteProfilo> profilo;
    std::vector<StampanteToolkit> toolkit;
    QString predefinita; // "name,driver,port", "" = none
    std::map<QString, std::vector<VoceStampante>> cassetti, carte;
    struct Lavoro
    {
        QString coda;
        QByteArray dati;
    };
    std::vector<Lavoro> lavori;
    bool rifiutaLavori = false;

    std::vector<StampanteProfilo> ElencoProfilo() const override { return profilo; }
    std::vector<StampanteToolkit> ElencoToolkit() const override { return toolkit; }
    QString PredefinitaSistema() const override { return predefinita; }
    std::vector<VoceStampante> Cassetti(const QString &nome, const QString &) const override
    {
        const auto it = cassetti.find(nome);
        return it == cassetti.end() ? std::vector<VoceStampante> {} : it->second;
    }
    std::vector<VoceStampante> Carte(const QString &nome, const QString &) const override
    {
        const auto it = carte.find(nome);
        return it == carte.end() ? std::vector<VoceStampante> {} : it->second;
    }
    bool InviaGrezzo(const QString &coda, const QByteArray &dati, QString &errore) override
    {
        if (rifiutaLavori) {
            errore = QStringLiteral("Coda non disponibile");
            return false;
        }
        lavori.push_back({ coda, dati });
        return true;
    }
};

} // namespace pn::test
