#!/bin/sh
# Speaks the table's voices with espeak-ng into a sound folder:
#   make-voices.sh SOUND_DIR NAMES VOICES COUNTDOWN
# VOICES lines go to the four voice folders, COUNTDOWN lines to Common/普通
# (Mandarin) and Common/方言 (the dialect); a line is "file characters pinyin
# [jyutping]", words of the pinyin and jyutping joined by "_". NAMES is gbk
# or utf8: how the Chinese folder and file names are spelt on disk for the
# build's engine. espeak-ng's Mandarin voice speaks the pinyin, its Cantonese
# voice the characters (or the jyutping where given); its voice variants give
# the male and female speakers.
set -eu
sound=$1 names=$2 voices=$3 countdown=$4

spell() {
    if [ "$names" = gbk ]; then printf '%s' "$1" | iconv -f UTF-8 -t GBK; else printf '%s' "$1"; fi
}

# speak LIST FOLDER LANGUAGE VARIANT: every line of LIST into FOLDER, in
# Mandarin (cmn) or the dialect (yue).
speak() {
    folder="$sound/$(spell "$2")"
    mkdir -p "$folder"
    grep -v '^#' "$1" | while read -r file characters pinyin jyutping; do
        [ -n "$file" ] || continue
        if [ "$3" = cmn ]; then
            voice=cmn-latn-pinyin text=$pinyin
        elif [ -n "$jyutping" ]; then
            voice=yue-latn-jyutping text=$jyutping
        else
            voice=yue text=$characters
        fi
        target="$folder/$(spell "$file").wav"
        espeak-ng -v "$voice+$4" -s 135 -a 160 -w "$target.tmp" "$(printf '%s' "$text" | tr _ ' ')"
        mv "$target.tmp" "$target"
    done
}

speak "$voices" 男普通 cmn m3
speak "$voices" 女普通 cmn f2
speak "$voices" 男方言 yue m1
speak "$voices" 女方言 yue f4
speak "$countdown" Common/普通 cmn f2
speak "$countdown" Common/方言 yue f4
