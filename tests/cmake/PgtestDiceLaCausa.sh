#!/usr/bin/env bash
# scripts/pgtest started in a folder the server's user cannot enter fails in initdb: it says
# initdb's own reason, and names the locale only when the locale is what is missing.
set -u
pgtest=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "saltato: solo l'utente root fa girare il server come un altro utente"
  exit 77
fi
chiusa=$(mktemp -d)
chmod 700 "$chiusa"
uscita=$(bash "$pgtest" start "$chiusa/sotto/pg" 2>&1)
esito=$?
bash "$pgtest" stop "$chiusa/sotto/pg" >/dev/null 2>&1
rm -rf "$chiusa"
if [ "$esito" -eq 0 ]; then
  echo "pgtest è partito in una cartella che il server non può aprire"
  exit 1
fi
if ! grep -q "pgtest: initdb non è riuscito: .*Permission denied" <<<"$uscita" \
  || grep -q "localizzazione" <<<"$uscita"; then
  echo "$uscita"
  exit 1
fi
echo "pgtest dice la causa: $(grep 'pgtest:' <<<"$uscita")"
