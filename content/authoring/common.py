import os, json
ROOT=os.path.join(os.path.dirname(os.path.abspath(__file__)),'..','art')
OUT='#3b2314'   # the one outline colour
# How far a full-width picture's side edges run outside it (past any outline's half width): an outline along an
# edge would show as a line where a mirrored copy of the picture joins it.
EDGE=10
FONT="font-family=\"Comfortaa\" font-weight=\"bold\""
def svg(w,h,body,defs='',vb=None):
    vb = vb or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}">\n'
            + (f'<defs>{defs}</defs>\n' if defs else '') + body + '\n</svg>\n')
def sun_cover(w,h,body,defs,cx,cy,r=330):
    # The square the sun and its glow cover, drawn from a sunless copy of the background (body, defs): the mirrored
    # copies of a wide view lay it over their own sun. Even edges keep both bakes on the background's pixel grid.
    x0=max(0,(cx-r)//2*2); y0=max(0,(cy-r)//2*2); x1=min(w,-(-(cx+r)//2)*2); y1=min(h,-(-(cy+r)//2)*2)
    where=[round((x0+x1)/2-w/2)/100, round(h/2-(y0+y1)/2)/100]
    return svg(x1-x0,y1-y0,body,defs,vb=f"{x0} {y0} {x1-x0} {y1-y0}"), where
def write(atlas, name, text):
    d=os.path.join(ROOT,atlas); os.makedirs(d,exist_ok=True)
    with open(os.path.join(d,name+'.svg'),'w') as f: f.write(text)
def manifest(atlas, pageSize=2048, regions=None, defaultPivot=None):
    d=os.path.join(ROOT,atlas); os.makedirs(d,exist_ok=True)
    m={"pageSize":pageSize}
    if defaultPivot: m["defaultPivot"]=defaultPivot
    m["regions"]=regions or {}
    with open(os.path.join(d,'atlas.json'),'w') as f: json.dump(m,f,indent=2); f.write('\n')
def lin(id,stops,x1=0,y1=0,x2=0,y2=1):
    s=''.join(f'<stop offset="{o}" stop-color="{c}"'+(f' stop-opacity="{a}"' if a is not None else '')+'/>' for o,c,a in [(st+(None,))[:3] if len(st)==2 else st for st in stops])
    return f'<linearGradient id="{id}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'
def rad(id,stops,cx=0.5,cy=0.5,r=0.5,fx=None,fy=None):
    s=''.join(f'<stop offset="{o}" stop-color="{c}"'+(f' stop-opacity="{a}"' if a is not None else '')+'/>' for o,c,a in [(st+(None,))[:3] if len(st)==2 else st for st in stops])
    f=(f' fx="{fx}" fy="{fy}"' if fx is not None else '')
    return f'<radialGradient id="{id}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}</radialGradient>'
CJK_FONT="font-family=\"Noto Sans CJK SC\" font-weight=\"bold\""
def text(x,y,s,size,fill,stroke=OUT,sw=14,anchor='middle',extra='',font=None):
    return (f'<text x="{x}" y="{y}" {font or FONT} font-size="{size}" text-anchor="{anchor}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" paint-order="stroke" {extra}>{s}</text>')
