# bash completion for ovalmere(1)

# The skins in the clock's folder of the device: what Skin= can name there.
_ovalmere_skins()
{
    local root=${1:-${XDG_DATA_HOME:-$HOME/.local/share}/today/device} folder
    for folder in "$root"/[Pp]rogram\ [Ff]iles/[Oo]valmere/[Ss]kins/*/; do
        [ -d "$folder" ] && basename "$folder"
    done
}

_ovalmere()
{
    local cur prev words cword
    _init_completion -s || return

    local verb="" root="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --root) root=${words[i + 1]} ;;
        --root=*) root=${words[i]#--root=} ;;
        show | check | edit | skin) [ -z "$verb" ] && verb=${words[i]} ;;
        make) [ "$verb" = skin ] && verb="skin make" ;;
        esac
    done

    case $prev in
    --root)
        _filedir -d
        return
        ;;
    --font)
        _filedir '@(ttf|otf|ttc)'
        return
        ;;
    --panel)
        COMPREPLY=($(compgen -W 'none dark light glass' -- "$cur"))
        return
        ;;
    --digits)
        COMPREPLY=($(compgen -W 'font segments' -- "$cur"))
        return
        ;;
    --dpi)
        [ "$verb" = "skin make" ] && COMPREPLY=($(compgen -W '96 192' -- "$cur"))
        return
        ;;
    --item | --time | --screen | --height | --colour)
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        local options='--root --help --version'
        case $verb in
        show) options+=' --item --time' ;;
        check) options+=' --item --fix --screen --dpi --time' ;;
        edit) options+=' --item --skin' ;;
        "skin make") options+=' --font --height --colour --panel --dpi --digits --replace --seconds' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $verb in
    "") COMPREPLY=($(compgen -W 'show check edit skin' -- "$cur")) ;;
    skin) COMPREPLY=($(compgen -W 'make' -- "$cur")) ;;
    "skin make")
        local IFS=$'\n'
        COMPREPLY=($(compgen -W "$(_ovalmere_skins "$root")" -- "$cur"))
        ;;
    esac
} &&
    complete -F _ovalmere ovalmere
