# bash completion for today(1)

# The items that the device's registry lists: the keys below ...\Today\Items.
_today_items()
{
    local root=${1:-${XDG_DATA_HOME:-$HOME/.local/share}/today/device}
    [ -r "$root/registry.reg" ] || return
    tr -d '\r' <"$root/registry.reg" |
        sed -n 's/^\[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\\([^\\]*\)\]$/\1/Ip'
}

_today()
{
    local cur prev words cword
    _init_completion -s || return

    local verb="" root="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --root) root=${words[i + 1]} ;;
        --root=*) root=${words[i]#--root=} ;;
        run | snapshot | install | remove) [ -z "$verb" ] && verb=${words[i]} ;;
        esac
    done

    case $prev in
    --root)
        _filedir -d
        return
        ;;
    --wallpaper)
        _filedir png
        return
        ;;
    --autostart)
        COMPREPLY=($(compgen -W 'on off' -- "$cur"))
        return
        ;;
    --at)
        COMPREPLY=($(compgen -W 'top-left top-right bottom-left bottom-right' -- "$cur"))
        return
        ;;
    --screen | --dpi | --time | --zoom | --tap | --press | --name)
        return
        ;;
    esac

    if [[ $cur == -* ]]; then
        local options='--root --screen --dpi --time --wallpaper --help --version'
        case $verb in
        run | "") options+=' --zoom --no-reload --autostart' ;;
        desktop) options+=' --zoom --at --no-reload --autostart' ;;
        snapshot) options+=' --tap --press' ;;
        install) options+=' --name' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $verb in
    "") COMPREPLY=($(compgen -W 'run desktop snapshot install remove' -- "$cur")) ;;
    snapshot) _filedir png ;;
    install) _filedir so ;;
    remove)
        local IFS=$'\n'
        COMPREPLY=($(compgen -W "$(_today_items "$root")" -- "$cur"))
        ;;
    esac
} &&
    complete -F _today today
