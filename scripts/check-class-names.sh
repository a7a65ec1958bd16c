#!/usr/bin/env bash
# check-class-names.sh [ROOT]: fails when a C++ source under ROOT (default:
# this checkout) declares a class, struct, union, enum or alias whose name
# carries a family prefix (CP, CN, SP or AI_) but is not one of the original
# families' classes listed in scripts/family-classes.txt. Each such
# declaration is printed as "file:line: NAME ..." with the name to use
# instead: a class the engine adds has no prefix. The simulator's Rb... and
# the platform layer's Plat... are the prefixes of those layers and are not
# checked here.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

declare -A listed
while read -r name; do
    [[ -z $name || $name == \#* ]] || listed[$name]=1
done <scripts/family-classes.txt

prefixed='((CP|CN|SP)[A-Z]|AI_)[A-Za-z0-9_]*'
# What comes before the name in a declaration that starts its line.
keyword='^[[:space:]]*(template[[:space:]]*<[^>]*>[[:space:]]*)?(class|struct|union|enum)[[:space:]]+((class|struct)[[:space:]]+)?(alignas\([^)]*\)[[:space:]]+)?'
alias='^[[:space:]]*using[[:space:]]+'

# grep finding nothing is no fault; a grep that fails (a missing folder) is.
declarations=$(grep -rnE --include='*.h' --include='*.cpp' \
    "${keyword}${prefixed}([^A-Za-z0-9_]|$)|${alias}${prefixed}[[:space:]]*=" src tests bench fuzz tools) ||
    [[ $? == 1 ]]
[[ -n $declarations ]] || exit 0

found=0
while IFS=: read -r file line text; do
    [[ $text =~ ${keyword}([A-Za-z0-9_]+) || $text =~ ${alias}([A-Za-z0-9_]+) ]]
    name=${BASH_REMATCH[-1]}
    if [[ -z ${listed[$name]:-} ]]; then
        plain=${name#AI_}
        [[ $name == AI_* ]] || plain=${name:2}
        echo "$file:$line: $name carries a family prefix but is not a class of the original families: name it $plain (a class the engine adds has no prefix)"
        found=1
    fi
done <<<"$declarations"
exit $found
