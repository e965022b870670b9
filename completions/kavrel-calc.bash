# bash completion for kavrel-calc
# Installed as .../bash-completion/completions/kavrel-calc, loaded on first use.

_kavrel_calc()
{
    local cur prev words cword
    _init_completion -s || return

    local entries='--r1 --r2 --ra --rb --rc --rd'
    local switches='--sa --sb --sc --sd'
    local common='--help --version'

    # After "--read --" every word is a text to read, never an option.
    local i sub='' after_dashdash=''
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            steps | design | batch) [[ -z $sub ]] && sub=${words[i]} ;;
            --) after_dashdash=1 ;;
        esac
    done
    [[ -n $after_dashdash ]] && return

    case $prev in
        --r1)
            [[ $sub == design ]] && COMPREPLY=($(compgen -W 'auto search' -- "$cur"))
            return
            ;;
        --stock | --prefer)
            _filedir
            return
            ;;
        --r2 | --ra | --rb | --rc | --rd | --vout | --steps | --targets | --tolerance | --vref | \
            --iadj | --min-load | --rating | --monte-carlo | --seed | --band | --jobs | --vin | \
            --load | --dropout | --theta-ja | --ta | --tj-max | --vdiff-max | --switch-ron | \
            --tempco | --temp | --vout-limit | --max-divider | --lock | --max-distinct | --time-limit | \
            --alternatives)
            return  # a number or a text of the user's own
            ;;
        --series)
            COMPREPLY=($(compgen -W 'E6 E12 E24 E48 E96 E192' -- "$cur"))
            return
            ;;
        --format)
            local formats='table csv json'
            [[ $sub == design || $sub == steps ]] && formats+=' bom spice'
            COMPREPLY=($(compgen -W "$formats" -- "$cur"))
            return
            ;;
        --distribution)
            COMPREPLY=($(compgen -W 'normal uniform' -- "$cur"))
            return
            ;;
        --from)
            _filedir json
            return
            ;;
    esac
    [[ $cur == --*=* ]] && return  # --r1=TEXT: the text is the user's

    local options
    case $sub in
        steps)
            options="$entries --cumulative --tolerance --vref --iadj --min-load --rating --format --from
                --monte-carlo --seed --distribution --band --jobs --vin --load --dropout --theta-ja
                --ta --tj-max --vdiff-max --switch-ron --tempco --temp --vout-limit --faults
                --transitions $common"
            ;;
        design)
            options="--r1 --vout --steps --targets --series --stock --single --min-load --search --format --from
                --tolerance --vref --iadj --rating --monte-carlo --seed --distribution --band --vin --load
                --dropout --theta-ja --ta --tj-max --vdiff-max --switch-ron --tempco --temp --vout-limit
                --max-divider --lock --max-distinct --prefer --time-limit --alternatives $common"
            ;;
        batch)
            options="$common"
            ;;
        *)
            options="$entries $switches --table --read $common"
            if [[ $cur != -* ]] && ((cword == 1)); then
                COMPREPLY=($(compgen -W 'steps design batch' -- "$cur"))
                return
            fi
            ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
} &&
    complete -F _kavrel_calc kavrel-calc
