#include "app/usage.h"

#include <string_view>

#include "screen/version.h"
#include "system/output.h"
#include "text/bounded_string.h"

namespace {

constexpr std::string_view kUsage =
    "Usage : zentik [/A] [--csv] [--help] [--version]\n"
    "\n"
    "Calcule le coût des communications modem d'après le journal de Qmodem.\n"
    "zentik lit zentik.cfg dans le répertoire courant, puis le journal qu'il nomme,\n"
    "retient les communications sortantes de la période configurée et les compte\n"
    "en unités téléphoniques ; il affiche la note hors taxes et TVA comprise sur\n"
    "un écran de 80 colonnes sur 25 lignes, puis attend la touche Entrée.\n"
    "\n"
    "  /A         analyse la journée d'aujourd'hui seulement (premier argument ;\n"
    "             les dates de zentik.cfg sont vérifiées, puis remplacées)\n"
    "  --csv      n'affiche pas d'écran : écrit sur la sortie standard une ligne\n"
    "             par communication de la période, avec son prix, puis les totaux\n"
    "  --help     affiche cette aide\n"
    "  --version  affiche la version\n"
    "\n"
    "Quand la sortie standard n'est pas un terminal, zentik écrit l'écran final\n"
    "en texte, sans séquence d'échappement ni pause.\n"
    "\n"
    "Codes de retour : 0 fin normale, 1 erreur dans la configuration ou le journal\n"
    "(message en français), 2 défaillance du système (compte rendu sur la sortie\n"
    "d'erreur), 255 interruption par Ctrl-C.\n"
    "\n";

using UsageLine = BoundedString<128>;

// "zentik 1.5" and a line feed.
UsageLine VersionLine() {
  UsageLine line("zentik ");
  line.Append(kProgramVersion);
  line.Append('\n');
  return line;
}

// The usage's last line, which names the version it describes.
UsageLine ManualLine() {
  UsageLine line("Le manuel complet de zentik ");
  line.Append(kProgramVersion);
  line.Append(" : man zentik (ou man -l doc/zentik.1 dans les sources).\n");
  return line;
}

}  // namespace

bool WriteUsage() { return WriteOut(1, kUsage) == 0 && WriteOut(1, ManualLine().View()) == 0; }

bool WriteVersion() { return WriteOut(1, VersionLine().View()) == 0; }
