#include "app/usage.h"

#include <string_view>

#include "screen/version.h"
#include "run/output.h"
#include "text/bounded_string.h"

namespace {

constexpr std::string_view kUsage =
    "Usage : zentik [/A] [--du JJ/MM/AA] [--au JJ/MM/AA] [--config FICHIER]\n"
    "               [--log FICHIER] [--csv] [--] [...]\n"
    "        zentik -h | --help | -V | --version\n"
    "\n"
    "Calcule le coût des communications modem d'après le journal de Qmodem.\n"
    "zentik lit zentik.cfg dans le répertoire courant, puis le journal qu'il nomme,\n"
    "retient les communications sortantes de la période configurée et les compte\n"
    "en unités téléphoniques ; il affiche la note hors taxes et TVA comprise sur\n"
    "un écran de 80 colonnes sur 25 lignes, puis attend la touche Entrée.\n"
    "\n"
    "  /A               analyse la journée d'aujourd'hui seulement\n"
    "                   (premier argument)\n"
    "  --du JJ/MM/AA    premier jour analysé, à la place de celui de zentik.cfg\n"
    "  --au JJ/MM/AA    dernier jour analysé, à la place de celui de zentik.cfg\n"
    "                   (aussi --du=JJ/MM/AA ; /A ne va avec aucune des deux)\n"
    "  --config FICHIER lit FICHIER à la place de zentik.cfg du répertoire courant ;\n"
    "                   un chemin relatif du journal s'y lit depuis son répertoire\n"
    "  --log FICHIER    lit le journal FICHIER (chemin Linux) à la place de celui\n"
    "                   que nomme la configuration (aussi --log=FICHIER)\n"
    "  --csv            n'affiche pas d'écran : écrit sur la sortie standard une\n"
    "                   ligne par communication de la période avec son prix,\n"
    "                   puis les totaux\n"
    "  -h, --help       affiche cette aide\n"
    "  -V, --version    affiche la version\n"
    "  --               termine les options : ce qui suit n'en est pas une\n"
    "\n"
    "Les dates de zentik.cfg sont lues et vérifiées avant d'être remplacées.\n"
    "Par exemple, la note du mois de mars 1992, communication par communication :\n"
    "  zentik --csv --du 01/03/92 --au 31/03/92\n"
    "\n"
    "Les options peuvent se trouver à toute place ; un argument qui commence par\n"
    "- et n'est pas l'une d'elles (ni - seul) arrête zentik avant toute lecture.\n"
    "\n"
    "Quand la sortie standard n'est pas un terminal, zentik écrit l'écran final en\n"
    "texte, sans séquence d'échappement ni pause, et n'attend pas la touche Entrée ;\n"
    "sur un terminal qui ne permet pas de placer le curseur (TERM absent, vide ou\n"
    "dumb), il écrit le même texte puis attend la touche Entrée.\n"
    "\n"
    "Codes de retour : 0 fin normale, 1 erreur dans la configuration ou le journal\n"
    "(message en français), 2 erreur sur la ligne de commande ou défaillance du\n"
    "système (compte rendu sur la sortie d'erreur), 255 interruption par Ctrl-C.\n"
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
  line.Append(" : man zentik\n(dans les sources : man -l doc/zentik.1).\n");
  return line;
}

}  // namespace

void WriteUsage() {
  WriteOutOrStop(1, kUsage);
  WriteOutOrStop(1, ManualLine().View());
}

void WriteVersion() { WriteOutOrStop(1, VersionLine().View()); }
