# Bash completion for pkn, the terminal program of Porukano: its commands, each command's
# options, piece files (*.pkn) where pieces are wanted, and a few sizes after --size.

_pkn() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    if [[ $COMP_CWORD -eq 1 ]]; then
        COMPREPLY=($(compgen -W "split assemble info verify help --help --version" -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]}
    case $prev in
        --size)
            COMPREPLY=($(compgen -W "floppy 1440k 720k 1.2MB 100M 700M 4G" -- "$cur"))
            return
            ;;
        --recovery)
            COMPREPLY=($(compgen -W "0 1 2" -- "$cur"))
            return
            ;;
        -o)
            COMPREPLY=($(compgen -f -- "$cur"))
            [[ $cur == "" || $cur == "-" ]] && COMPREPLY+=(-)
            return
            ;;
    esac
    if [[ $command == help ]]; then
        [[ $COMP_CWORD -eq 2 ]] && COMPREPLY=($(compgen -W "split assemble info verify" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        local options=""
        case $command in
            split) options="--size --recovery --force --eject -q --quiet --help" ;;
            assemble) options="-o --force --eject -q --quiet --help" ;;
            info) options="--json -q --quiet --help" ;;
            verify) options="--json -q --quiet --help" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    case $command in
        assemble | info | verify)
            # Folders to go into, and the piece files in them.
            COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[pP][kK][nN]' -- "$cur"))
            ;;
        split)
            COMPREPLY=($(compgen -f -- "$cur"))
            ;;
    esac
}
complete -o filenames -F _pkn pkn
